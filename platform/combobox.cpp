#include "platform/combobox.h"

#include <QLineEdit>

namespace Platform {

TComboBox::TComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    // QComboBox would otherwise pick the matching item when editing finishes (Return, focus out)
    // and report it as a pick.
    disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);

    connect(lineEdit(), &QLineEdit::textChanged, this,
        [this](const QString &text) { m_textBeforeEdit = text; });
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString &typed) {
        completeTyped(typed);
        Q_EMIT Change();
    });
    connect(this, &QComboBox::textActivated, this, &TComboBox::Change);
}

void TComboBox::setText(const QString &text)
{
    setCurrentIndex(-1);
    setEditText(text);
}

void TComboBox::enterText(const QString &text)
{
    setText(text);
    Q_EMIT Change();
}

// Only an edit that adds letters at the end completes, as typing does; deleting never does.
void TComboBox::completeTyped(const QString &typed)
{
    // textEdited comes before textChanged, so the text before this edit is still at hand.
    const bool grew = typed.size() > m_textBeforeEdit.size();
    if (!grew || typed.isEmpty() || lineEdit()->cursorPosition() != typed.size())
        return;
    for (int i = 0; i < count(); ++i) {
        const QString item = itemText(i);
        if (item.size() > typed.size() && item.startsWith(typed, Qt::CaseInsensitive)) {
            const qsizetype rest = item.size() - typed.size();
            lineEdit()->setText(typed + item.right(rest));
            lineEdit()->setSelection(static_cast<int>(typed.size()), static_cast<int>(rest));
            return;
        }
    }
}

} // namespace Platform
