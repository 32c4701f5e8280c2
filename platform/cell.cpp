#include "platform/cell.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QVariant>

namespace Platform {

namespace {

    const char *const captionProperty = "lumoCellCaption";

    // Paints the label's text elided to its place; a text that fits is left to the label.
    class CellPainter final : public QObject
    {
    public:
        using QObject::QObject;

        bool eventFilter(QObject *watched, QEvent *event) override
        {
            auto *label = qobject_cast<QLabel *>(watched);
            if (!label || event->type() != QEvent::Paint)
                return false;
            const QRect place = label->contentsRect();
            const QFontMetrics metrics = label->fontMetrics();
            if (metrics.horizontalAdvance(label->text()) <= place.width())
                return false;
            QPainter painter(label);
            const QString shown = metrics.elidedText(label->text(), Qt::ElideRight, place.width());
            label->style()->drawItemText(&painter, place,
                QStyle::visualAlignment(label->layoutDirection(), label->alignment()),
                label->palette(), label->isEnabled(), shown, label->foregroundRole());
            return true;
        }
    };

} // namespace

void makeCell(QLabel *label, const QString &caption)
{
    label->setProperty(captionProperty, caption);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    label->installEventFilter(new CellPainter(label));
    setCellText(label, label->text());
}

void setCellText(QLabel *label, const QString &text)
{
    label->setText(text);
    label->setToolTip(text);
    const QString caption = label->property(captionProperty).toString();
    label->setAccessibleName(caption.isEmpty() ? text : caption + QStringLiteral(": ") + text);
}

} // namespace Platform
