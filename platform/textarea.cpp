/*
 * A plain text box with a character limit that refuses, whole, any paste, typed key or input
 * method text that would pass it, and emits refused with the reason in the user's words instead of
 * cutting the text short. room() is the shared measure: the limit less what stays once the
 * selection is replaced.
 */
#include "platform/textarea.h"

#include <algorithm>

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>

namespace Platform {

TTextArea::TTextArea(QWidget *parent)
    : QPlainTextEdit(parent)
{ }

void TTextArea::setMaxLength(int length)
{
    m_maxLength = std::max(length, 0);
}

// A document counts each line's characters and one separator after each line, the last included.
int TTextArea::length() const
{
    // An empty document counts 1, so its length is 0.
    return document()->characterCount() - 1;
}

qsizetype TTextArea::room() const
{
    const QTextCursor cursor = textCursor();
    const int selected = cursor.selectionEnd() - cursor.selectionStart();
    // Limit 10, 8 characters, 3 selected: 10 - (8 - 3) = 5. It goes below zero when the text
    // already passes the limit.
    return qsizetype(m_maxLength) - (length() - selected);
}

QString TTextArea::boxName() const
{
    return accessibleName().isEmpty() ? QStringLiteral("a caixa")
                                      : QStringLiteral("a caixa \"%1\"").arg(accessibleName());
}

void TTextArea::insertFromMimeData(const QMimeData *source)
{
    if (source && source->hasText() && !isReadOnly()) {
        const qsizetype coming = source->text().size();
        const qsizetype free = room();
        // A paste of 7 characters with room 5 is refused whole; none of it is inserted.
        if (coming > free) {
            Q_EMIT refused(QStringLiteral("Nada foi colado: o texto tem %1 caracteres, e %2, com "
                                          "o que já tem, só recebe mais %3 (ela aceita até %4).")
                               .arg(coming)
                               .arg(boxName())
                               .arg(std::max<qsizetype>(free, 0))
                               .arg(m_maxLength));
            return;
        }
    }
    QPlainTextEdit::insertFromMimeData(source);
}

void TTextArea::keyPressEvent(QKeyEvent *event)
{
    const bool newLine = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QString text = event->text();
    const bool tab = text == QLatin1String("\t") && !tabChangesFocus();
    const bool typing = !isReadOnly()
        && (newLine || tab
            || (!text.isEmpty() && text.front().isPrint()
                && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))));
    // Enter counts as one character; Ctrl and Meta shortcuts and keys giving no printable text
    // pass, so moving, copying and deleting still work at the limit.
    if (typing && (newLine ? 1 : text.size()) > room()) {
        QString name = boxName();
        name.front() = name.front().toUpper();
        Q_EMIT refused(
            QStringLiteral("%1 já tem os %2 caracteres que aceita.").arg(name).arg(m_maxLength));
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TTextArea::inputMethodEvent(QInputMethodEvent *event)
{
    if (!isReadOnly() && event->commitString().size() > room()) {
        // The text being composed goes, and nothing comes in.
        QInputMethodEvent none;
        QPlainTextEdit::inputMethodEvent(&none);
        Q_EMIT refused(QStringLiteral("Nada foi escrito: %1 aceita até %2 caracteres.")
                           .arg(boxName())
                           .arg(m_maxLength));
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

} // namespace Platform
