#pragma once

// The toolkit layer: what the windows ask of the desktop (open a document, start a program, test
// a file, show a message or an error, the regional decimal separator) as plain callables, so a
// window under test gets a recording fake and never blocks on a real dialog or process.
// systemServices is the only code that calls QMessageBox, QProcess or QDesktopServices.

#include <functional>

#include <QString>

namespace Platform {

struct Services
{
    std::function<bool(const QString &path)> fileExists; // a regular file, not a folder
    std::function<void(const QString &path)> openDocument;
    std::function<void(const QString &commandLine)> startProgram;
    std::function<void(const QString &text)> showMessage; // modal, OK only
    std::function<void(const QString &text)> showError; // the error display
    std::function<char()> decimalSeparator; // for reading what the user types
};

// Paths and command lines are the program's relative texts with backslashes ("aulas\aula1.pdf"),
// resolved against the current directory. Message boxes are modal over the active window.
Services systemServices();

} // namespace Platform
