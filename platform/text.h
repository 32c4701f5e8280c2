#pragma once

#include <string>
#include <string_view>

#include <QString>

namespace Platform {

// The program's texts keep their line breaks as a single carriage return; Qt shows a line feed.
// Every text goes through here before it reaches a Qt text setter that can show several lines.
QString displayText(const QString &text);

// The error display's text: the message, with "." appended when its last character sorts after ".".
QString errorDisplayText(const QString &message);

// The title every message box bears: the program file's name without its folder and without the
// part from its first "." on, every letter after the first in lower case.
QString applicationTitleFor(const QString &programFilePath);
QString applicationTitle();

// A text from outside the program (a file's name, a field of a file) quoted in a message: cut
// short and rid of control and direction characters (NumText::quoted).
QString quoted(const QString &text);
// The same without the quotes (NumText::outsideText): a setting or a file's name shown on a page.
QString outsideText(const QString &text);

inline std::string toStd(const QString &text)
{
    return text.toStdString();
}
inline QString fromStd(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace Platform
