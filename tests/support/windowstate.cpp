/*
 * Snapshots a window as sorted text lines, one per named control, and compares two snapshots line
 * by line, so a test can check a whole window and print only what differs.
 */
#include "tests/support/windowstate.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "platform/gauge.h"

QStringList stateOf(const QWidget *window)
{
    QStringList state;
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (const QWidget *w : widgets) {
        const QString name = w->objectName();
        // Unnamed widgets and Qt's internal "qt_" children are skipped, so only the program's own
        // controls are listed.
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue;
        QString value;
        if (const auto *edit = qobject_cast<const QLineEdit *>(w))
            value = edit->text();
        else if (const auto *combo = qobject_cast<const QComboBox *>(w))
            value = combo->currentText();
        else if (const auto *button = qobject_cast<const QAbstractButton *>(w))
            value = button->text() + (button->isChecked() ? QStringLiteral(" [x]") : QString());
        else if (const auto *label = qobject_cast<const QLabel *>(w))
            value = label->text();
        else if (const auto *gauge = qobject_cast<const TGauge *>(w))
            value = QStringLiteral("%1 %2").arg(gauge->progress()).arg(gauge->colourName());
        // A widget of none of these kinds still gets a line, with an empty value, such as "Panel1
        // enabled hidden ''".
        state << QStringLiteral("%1 %2 %3 '%4'")
                     .arg(name,
                         w->isEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled"),
                         w->isVisibleTo(window) ? QStringLiteral("shown")
                                                : QStringLiteral("hidden"),
                         value);
    }
    // Sorting makes the lines independent of the order in which children were created.
    state.sort();
    return state;
}

QStringList differences(const QStringList &actual, const QStringList &expected)
{
    QStringList out;
    // Lines are compared as a set through contains: a line repeated in actual but present once in
    // expected reports nothing.
    for (const QString &line : actual) {
        if (!expected.contains(line))
            out << QStringLiteral("+ ") + line;
    }
    for (const QString &line : expected) {
        if (!actual.contains(line))
            out << QStringLiteral("- ") + line;
    }
    return out;
}
