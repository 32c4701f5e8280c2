#pragma once

// Files the program reads and writes whole: a link, a PDF. A file is read only when it is a
// regular file within the size given, and the check is made on what was opened, so nothing can be
// swapped in between (a pipe would block the window). A file is written through QSaveFile: the
// bytes go to a temporary file beside it, which takes the name only once every byte has reached
// the disk, so a full disk or a refused folder leaves the older file as it was. Every failure
// comes with its cause in the user's words, found by looking at the place afterwards.

#include <functional>
#include <optional>
#include <variant>

#include <QByteArray>
#include <QString>

class QIODevice;

namespace Platform {

// What stands in the way of writing a file at a path.
struct WritePlace
{
    bool folderMissing = false; // the folder does not exist, or is no folder
    bool nameIsFolder = false; // a folder bears the file's name
    bool fileReadOnly = false; // a file of that name exists that the program may not write
    bool folderReadOnly = false; // the program may not create files in the folder
    bool diskReadOnly = false; // the file system is mounted read-only
    bool noSpace = false; // no free block left
    bool noFileSlots = false; // no free inode left: not even an empty file can be made
};

WritePlace inspectWritePlace(const QString &path);

// The cause of a failed write in the user's words ("o disco está cheio"); `fallback` when the
// place shows none.
QString writeFailureCause(const WritePlace &place, const QString &fallback);

// Writes a file whole: `write` writes into the device it is given and tells whether all went
// well; `writeFailed` is the cause of its failure when the place shows none. Gives the cause of a
// failure, or nothing when the new file is on the disk under its name.
std::optional<QString> saveWhole(const QString &path,
    const std::function<bool(QIODevice &device)> &write,
    const QString &writeFailed = QStringLiteral("a escrita falhou"));

// Reads a regular file of at most `maxBytes`; the cause of a failure otherwise (`tooLarge` for a
// file above the limit).
std::variant<QByteArray, QString> readWhole(
    const QString &path, qint64 maxBytes, const QString &tooLarge);

} // namespace Platform
