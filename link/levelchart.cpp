#include "link/levelchart.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include "link/io/chartpainter.h"
#include "link/model/analysistext.h"
#include "platform/text.h"

namespace {

class ChartAccessible final : public QAccessibleWidget
{
public:
    explicit ChartAccessible(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::Chart)
    { }

    QStringList actionNames() const override
    {
        return QAccessibleWidget::actionNames() << pressAction();
    }

    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction())
            static_cast<TLevelChart *>(widget())->open();
        else
            QAccessibleWidget::doAction(actionName);
    }
};

QAccessibleInterface *chartAccessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("TLevelChart") && object && object->isWidgetType())
        return new ChartAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

TLevelChart::TLevelChart(QWidget *parent)
    : QWidget(parent)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&chartAccessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled)
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("Gráfico do nível recebido pela distância"));
    setToolTip(QStringLiteral("Clique ou tecle Enter para ampliar o gráfico."));
    setAnalysis(std::nullopt);
}

void TLevelChart::setAnalysis(const std::optional<Link::LinkAnalysis> &analysis)
{
    m_analysis = analysis;
    setAccessibleDescription(analysis ? Platform::fromStd(Link::chartDescription(*analysis))
                                      : QStringLiteral("Sem gráfico: calcule o enlace."));
    update();
}

void TLevelChart::open()
{
    Q_EMIT opened();
}

QSize TLevelChart::sizeHint() const
{
    return { 320, 180 };
}

void TLevelChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    if (m_analysis)
        Link::drawLevelChart(painter, rect(), *m_analysis);
    else
        painter.fillRect(rect(), palette().window());
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect().adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void TLevelChart::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        open();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

// Return opens the larger chart here instead of moving the focus on.
void TLevelChart::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        open();
        return;
    }
    QWidget::keyPressEvent(event);
}
