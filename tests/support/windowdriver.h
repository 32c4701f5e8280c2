#pragma once

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QWidget>

// What a user does to a window's controls, found by their names: the one driver of the window
// tests, the link calculator's fixture and the random sessions (which send the same clicks and keys
// as native events of the window, to check after each one).

template <typename Control = QWidget> Control *control(const QWidget *window, const char *name)
{
    auto *found = window->findChild<Control *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// Where a user clicks a control: check boxes and radio buttons on their box, combo boxes in their
// text, the rest in the middle.
inline QPoint clickPoint(const QWidget *target)
{
    if (qobject_cast<const QCheckBox *>(target) || qobject_cast<const QRadioButton *>(target))
        return { 7, target->height() / 2 };
    if (qobject_cast<const QComboBox *>(target))
        return { target->width() / 3, target->height() / 2 };
    return target->rect().center();
}

// What the mouse hits at that point of the control: a cover panel lying over it takes the click.
inline QWidget *widgetAt(const QWidget *window, const QWidget *target, QPoint local)
{
    return window->childAt(target->mapTo(window, local));
}

// Enabled, shown and not under a cover: the user can reach it.
inline bool reachable(const QWidget *window, const QWidget *target)
{
    if (!target->isEnabled() || !target->isVisibleTo(window))
        return false;
    const QWidget *hit = widgetAt(window, target, clickPoint(target));
    return hit == target || target->isAncestorOf(hit);
}

// Clicks the middle of the widget itself, whatever lies over it.
inline void click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
}

// Clicks the control where a user would, and the click lands on whatever lies there. Gives what
// it hit (nothing outside every control).
inline QWidget *clickAsUser(const QWidget *window, QWidget *target)
{
    const QPoint local = clickPoint(target);
    QWidget *hit = widgetAt(window, target, local);
    if (hit)
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(target, local));
    return hit;
}

// Replaces the whole text of an edit box or an editable combo box by typing.
inline void typeOver(QWidget *box, const QString &text)
{
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// Selects the whole text and types over the selection, so the box is never empty on the way (an
// empty text deletes it).
inline void typeOverSelection(QLineEdit *box, const QString &text)
{
    box->selectAll();
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Backspace);
    else
        QTest::keyClicks(box, text);
}

// Replaces the whole text in one change, as pasting does.
inline void pasteOver(QLineEdit *box, const QString &text)
{
    box->selectAll();
    box->insert(text);
}

// Opens the combo box's list and clicks the item with that text.
inline void pickItem(QComboBox *box, const QString &text)
{
    box->showPopup();
    QAbstractItemView *view = box->view();
    const int row = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (row < 0)
        qFatal("no item %s", qPrintable(text));
    const QModelIndex index = view->model()->index(row, box->modelColumn(), view->rootIndex());
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

// Opens the combo box's list and picks the item with the keyboard.
inline void pickItemWithKeys(QComboBox *box, const QString &text)
{
    const int row = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (row < 0)
        qFatal("no item %s", qPrintable(text));
    box->showPopup();
    QAbstractItemView *list = box->view();
    list->setCurrentIndex(list->model()->index(row, box->modelColumn()));
    QTest::keyClick(list, Qt::Key_Return);
}

// The widget that takes the keyboard focus for this one.
inline QWidget *focusTarget(QWidget *widget)
{
    while (widget->focusProxy())
        widget = widget->focusProxy();
    return widget;
}
