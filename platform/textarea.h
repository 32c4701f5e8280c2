#pragma once

#include <QPlainTextEdit>

namespace Platform {

// A box of many lines (a table typed or pasted) that takes at most maxLength characters (UTF-16
// units, as a line box counts them), checked where the text comes in: a key, a paste, a drop or
// an input method's text that would pass the limit is refused whole, before the box takes
// anything, with refused() saying why in the user's words; nothing already in the box is lost. A
// paste of a million lines is refused at once: its length is all that is looked at. A text set by
// the program (setPlainText) is not checked: the program sets only texts it has checked.
class TTextArea final : public QPlainTextEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TTextArea)

public:
    explicit TTextArea(QWidget *parent = nullptr);

    int maxLength() const { return m_maxLength; }
    void setMaxLength(int length);
    // The characters the box holds, without building its text.
    int length() const;

Q_SIGNALS:
    void refused(const QString &why);

protected:
    void insertFromMimeData(const QMimeData *source) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    // What may still come in, in place of the selected text.
    qsizetype room() const;
    QString boxName() const;

    int m_maxLength = 32767;
};

} // namespace Platform
