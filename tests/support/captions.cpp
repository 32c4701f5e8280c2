#include "tests/support/captions.h"

#include <algorithm>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

// The widest line of the text; a carriage return breaks a line as the program shows it.
int textWidth(const QWidget *control, const QString &text)
{
    int widest = 0;
    for (QString line : text.split(QChar(u'\n')))
        for (QString part : line.split(QChar(u'\r'))) {
            while (part.endsWith(u' '))
                part.chop(1);
            widest = std::max(widest, control->fontMetrics().horizontalAdvance(part));
        }
    return widest;
}

// The room a button's style leaves for its caption (and, on a push button, its icon).
int captionRoom(const QAbstractButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    int iconWidth = option.icon.isNull() ? 0 : option.iconSize.width() + 4;
    if (qobject_cast<const QCheckBox *>(button)) {
        contents = QStyle::SE_CheckBoxContents;
        iconWidth = 0;
    } else if (qobject_cast<const QRadioButton *>(button)) {
        contents = QStyle::SE_RadioButtonContents;
        iconWidth = 0;
    }
    return button->style()->subElementRect(contents, &option, button).width() - iconWidth;
}

QString describe(const QWidget *control, const QString &text)
{
    return control->objectName() + QStringLiteral(": ") + text;
}

} // namespace

QStringList clippedCaptions(const QWidget *window)
{
    QStringList clipped;
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        if (label->window() != window || label->text().isEmpty() || label->wordWrap())
            continue;
        if (textWidth(label, label->text()) > label->contentsRect().width())
            clipped << describe(label, label->text());
    }
    for (const QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (button->window() != window || button->text().isEmpty())
            continue;
        if (textWidth(button, button->text()) > captionRoom(button))
            clipped << describe(button, button->text());
    }
    return clipped;
}
