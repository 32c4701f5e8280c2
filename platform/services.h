#pragma once

// The toolkit layer: what the windows ask of the desktop (open a document, start a program, test
// a file, show a message or an error, the regional decimal separator) as plain callables, so a
// window under test gets a recording fake and never blocks on a real dialog or process.
// systemServices is the only code that calls QMessageBox, QProcess or QDesktopServices.

#include <functional>
#include <memory>
#include <optional>

#include <QString>
#include <QStringList>

class QPagedPaintDevice;

namespace Platform {

class ElevationModel;

// What a file dialog asks for. `suffix` (no dot) is added to a typed name that has none; a save
// dialog proposes `suggestedName`. The dialog opens in `folder`, or in the user's documents folder
// when it is empty. A folder dialog gives a folder.
struct FileChoice
{
    enum class Kind { Open, Save, Folder };
    Kind kind = Kind::Open;
    QString title;
    QString filter; // "Enlaces do lumo (*.enlace)"
    QString suffix;
    QString suggestedName;
    QString folder;
};

// A question in a modal box, with one button for each answer; the first is the default.
struct Question
{
    QString text;
    QStringList answers;
};

// Draws the pages of a document on the device it is given; false when a page could not be drawn
// or its painting did not end well.
using DrawPages = std::function<bool(QPagedPaintDevice &device)>;

// How a print dialog ended: cancelled, the pages handed over, or a failure and its cause in the
// user's words.
enum class PrintResult { Cancelled, Printed, Failed };
struct PrintOutcome
{
    PrintResult result = PrintResult::Cancelled;
    QString failure;
};

struct Services
{
    std::function<bool(const QString &path)> fileExists; // a regular file, not a folder
    std::function<void(const QString &path)> openDocument;
    std::function<void(const QString &commandLine)> startProgram;
    std::function<void(const QString &text)> showMessage; // modal, OK only
    std::function<void(const QString &text)> showError; // the error display
    // The index of the answer chosen, or -1 when the box is closed without one.
    std::function<int(const Question &question)> ask;
    std::function<char()> decimalSeparator; // for reading what the user types
    std::function<QString(const FileChoice &choice)> chooseFile; // empty when cancelled
    // The print dialog; `draw` runs, if at all, before it returns.
    std::function<PrintOutcome(const QString &title, const DrawPages &draw)> print;
    // What belongs to this machine (platform/settings.h): the text kept under a key (a list or an
    // object as its JSON text), empty when none; keeping one gives the cause when it could not be
    // written. keepSettingJson keeps a JSON text (a list or an object) as JSON. A settings file
    // that could not be read is said once, through showError.
    std::function<QString(const QString &key)> setting;
    std::function<std::optional<QString>(const QString &key, const QString &value)> keepSetting;
    std::function<std::optional<QString>(const QString &key, const QString &json)> keepSettingJson;
    // The elevation model of a folder (platform/elevation.h: openElevationModel), called from the
    // thread that reads the ground.
    std::function<std::unique_ptr<ElevationModel>(const QString &folder)> openElevationModel;
};

// Paths and command lines are the program's relative texts with backslashes ("aulas\aula1.pdf"),
// resolved against the current directory. Message boxes are modal over the active window and show
// their text as plain text, never as markup.
Services systemServices();

} // namespace Platform
