/*
 * Gives the chart widget its behaviour. A left click released inside it, Return or Enter, or a
 * screen reader's press action all go through open(), which only emits opened() for whoever shows
 * the larger window. A screen reader sees every TChartView as a chart through an accessibility
 * factory that the first chart built installs once for the whole process. paintEvent lets the
 * derived class draw, fills with the window colour when it draws nothing, and then draws the focus
 * frame on top. largerChartWindow builds the dialog that holds a chart under a bold title and a
 * caption label; setChartCaption later finds that label again by its object name.
 */
#include "link/chartview.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QVBoxLayout>

namespace {

// The accessible face of a chart: the widget's own actions plus the press action, which calls
// open() just as a click does.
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
        // Any other action name goes to the base class, so the widget's standard accessible
        // actions keep working.
        if (actionName == pressAction())
            static_cast<TChartView *>(widget())->open();
        else
            QAccessibleWidget::doAction(actionName);
    }
};

// Qt asks each installed factory for every object it needs an interface for. Returning nullptr for
// anything that is not a TChartView leaves those objects to the default interfaces.
QAccessibleInterface *chartAccessibleFactory(const QString &, QObject *object)
{
    if (auto *chart = qobject_cast<TChartView *>(object))
        return new ChartAccessible(chart);
    return nullptr;
}

} // namespace

TChartView::TChartView(QWidget *parent)
    : QWidget(parent)
{
    // A function-local static runs its initialiser once, so only the first chart installs the
    // factory, however many charts are built.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&chartAccessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled)
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Clique ou tecle Enter para ampliar o gráfico."));
}

void TChartView::open()
{
    Q_EMIT opened();
}

QSize TChartView::sizeHint() const
{
    return { 320, 180 };
}

void TChartView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    // When drawChart returns false, the fill keeps the area plain instead of leaving whatever was
    // painted there before.
    if (!drawChart(painter, rect()))
        painter.fillRect(rect(), palette().window());
    // The frame is drawn last and inset by one pixel, so the chart never paints over it.
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect().adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void TChartView::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a left-button release inside the widget counts, so a press that is dragged out and
    // released elsewhere opens nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        open();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

// Return opens the larger chart here instead of moving the focus on.
void TChartView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        open();
        return;
    }
    QWidget::keyPressEvent(event);
}

QDialog *largerChartWindow(
    QWidget *owner, const QString &title, TChartView *chart, const QString &caption)
{
    // Qt::Window makes the dialog a top-level window of its own, while the owner stays its parent
    // and deletes it with itself.
    auto *window = new QDialog(owner, Qt::Window);
    window->setObjectName(QStringLiteral("ChartWindow"));
    window->setWindowTitle(title);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(8, 8, 8, 8);
    auto *heading = new QLabel(title, window);
    heading->setObjectName(QStringLiteral("ChartTitle"));
    heading->setTextFormat(Qt::PlainText);
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    heading->setFont(bold);
    layout->addWidget(heading);
    auto *line = new QLabel(window);
    line->setObjectName(QStringLiteral("ChartCaption"));
    line->setTextFormat(Qt::PlainText);
    line->setWordWrap(true);
    layout->addWidget(line);
    // The caption label has to be in the window before this call, because setChartCaption finds it
    // by its object name.
    setChartCaption(window, caption);
    // Reparenting takes the chart out of wherever it was, and it now goes with this window. The
    // pointing cursor and the tooltip that offer enlargement are cleared on the next lines.
    chart->setParent(window);
    chart->setObjectName(QStringLiteral("LargeChart"));
    chart->setCursor(Qt::ArrowCursor);
    chart->setToolTip(QString());
    layout->addWidget(chart, 1);
    window->resize(720, 460);
    return window;
}

void setChartCaption(QDialog *window, const QString &caption)
{
    // A dialog without a label of this name is left untouched.
    if (auto *line = window->findChild<QLabel *>(QStringLiteral("ChartCaption"))) {
        line->setText(caption);
        line->setVisible(!caption.isEmpty());
    }
}
