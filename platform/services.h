#pragma once

// The toolkit layer: what the windows ask of the desktop (open a document, start a program, test
// a file, show a message or an error, the regional decimal separator) as plain callables, so a
// window under test gets a recording fake and never blocks on a real dialog or process.
// systemServices is the only code that calls QMessageBox, QProcess or QDesktopServices.

#include <functional>

#include <QString>

class QPagedPaintDevice;

namespace Platform {

// What a file dialog asks for. `suffix` (no dot) is added to a typed name that has none; a save
// dialog starts in the user's documents folder with `suggestedName`.
struct FileChoice
{
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    QString title;
    QString filter; // "Enlaces do lumo (*.enlace)"
    QString suffix;
    QString suggestedName;
};

// Draws the pages of a document on the device it is given.
using DrawPages = std::function<void(QPagedPaintDevice &device)>;

struct Services
{
    std::function<bool(const QString &path)> fileExists; // a regular file, not a folder
    std::function<void(const QString &path)> openDocument;
    std::function<void(const QString &commandLine)> startProgram;
    std::function<void(const QString &text)> showMessage; // modal, OK only
    std::function<void(const QString &text)> showError; // the error display
    std::function<char()> decimalSeparator; // for reading what the user types
    std::function<QString(const FileChoice &choice)> chooseFile; // empty when cancelled
    // The print dialog; `draw` runs, if at all, before it returns.
    std::function<void(const QString &title, const DrawPages &draw)> print;
};

// Paths and command lines are the program's relative texts with backslashes ("aulas\aula1.pdf"),
// resolved against the current directory. Message boxes are modal over the active window.
Services systemServices();

} // namespace Platform
