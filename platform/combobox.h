#pragma once

#include <QComboBox>

namespace Platform {

// An editable drop-down list whose text the user either picks from the list or types. Typing
// completes the text with the rest of the first item that begins with the typed letters, compared
// without regard to case; the typed letters stay as typed. Change runs on every change of the text
// by the user (a pick, a keystroke, a deletion, a paste), never on a text set by the program, on
// Return or on the focus leaving; no typed text is ever added to the list or rewritten.
class TComboBox final : public QComboBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TComboBox)

public:
    explicit TComboBox(QWidget *parent = nullptr);

    // Sets the text as the program does: no item becomes current and Change does not run.
    void setText(const QString &text);
    // Puts the text in as a user's whole edit would leave it: no completion, Change runs once.
    void enterText(const QString &text);

Q_SIGNALS:
    void Change();

private:
    void completeTyped(const QString &typed);

    QString m_textBeforeEdit;
};

} // namespace Platform
