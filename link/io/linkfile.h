#pragma once

// A link kept in a file (".enlace"): every input of the link calculator exactly as the user typed
// or ticked it, the decimal separator the number texts were typed with, and the format's version,
// as UTF-8 JSON. toJson writes a LinkFile; parseLinkFile reads one back and refuses, with a
// message in Portuguese, anything this program would not have written: not JSON, another format
// or version, a missing, unknown or mistyped field, both boxes of a pair ticked, a text longer
// than the window's boxes take. readLinkFile refuses a file above 1 MiB before reading it whole;
// writeLinkFile writes through QSaveFile, so the chosen name holds either the old file or the
// whole new one. withSeparator turns the number texts typed with one separator into the other.
// No widgets: the window turns its controls into a LinkFile and back (link/Unit5file.cpp).

#include <functional>
#include <optional>
#include <variant>

#include <QByteArray>
#include <QString>

class QSaveFile;

namespace Link {

struct StationFile
{
    QString power;
    bool milliwatts = false; // "mW"
    bool dbm = false; // "DBm"
    QString antennaGain;
    QString cableModel;
    QString ownAttenuation;
    QString cableLength;
    bool sparkGapYes = false; // "Sim"
    bool sparkGapNo = false; // "Não"
    QString connectors;

    friend bool operator==(const StationFile &, const StationFile &) = default;
};

struct LinkFile
{
    QChar separator = QLatin1Char(','); // the decimal separator the numbers were typed with
    QString distance;
    QString frequency;
    StationFile stationA;
    StationFile stationB;

    friend bool operator==(const LinkFile &, const LinkFile &) = default;
};

inline constexpr int linkFileVersion = 1;
inline constexpr qint64 linkFileMaxBytes = 1024 * 1024;
inline const QString linkFileSuffix = QStringLiteral("enlace");
inline const QString linkFileMimeType = QStringLiteral("application/x-lumo-enlace");

// The file's text: indented UTF-8 JSON ending in a line feed.
QByteArray toJson(const LinkFile &file);

// What went wrong, in the user's words; the message names the file.
struct FileError
{
    QString message;
};

// `fileName` names the file in the message; `maxTextLength` is the most characters (UTF-16 units)
// a box of the window takes.
std::variant<LinkFile, FileError> parseLinkFile(
    const QByteArray &bytes, const QString &fileName, int maxTextLength);

// Reads and parses the file at `path`; a file above linkFileMaxBytes, a folder, a device or a pipe
// is refused before anything is read.
std::variant<LinkFile, FileError> readLinkFile(const QString &path, int maxTextLength);

// Writes the bytes out in one piece; `open` opens the temporary file for writing and `write`
// does the writing into it (tests make either fail). Gives the error, or nothing when the file is
// in place.
using OpenFunction = std::function<bool(QSaveFile &file)>;
using WriteFunction = std::function<qint64(QSaveFile &file, const QByteArray &bytes)>;
std::optional<FileError> writeLinkFile(const QString &path, const QByteArray &bytes,
    const WriteFunction &write = {}, const OpenFunction &open = {});

// The same inputs with number texts typed with `separator`: each text that reads as a number with
// the file's separator has that separator replaced; model names and other texts stay as typed.
LinkFile withSeparator(const LinkFile &file, QChar separator);

} // namespace Link
