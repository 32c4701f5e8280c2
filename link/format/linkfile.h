#pragma once

// The link file on disk: readLinkFile reads a file of at most linkFileMaxBytes and parses it
// (link/format/linkformat.h); writeLinkFile writes one whole or not at all (platform/files.h). Each
// failure is one message in the user's words that names the file and the cause.

#include <optional>
#include <variant>

#include <QString>

#include "link/format/linkformat.h"

namespace Link {

inline const QString linkFileSuffix = QStringLiteral("enlace");
inline const QString linkFileMimeType = QStringLiteral("application/x-lumo-enlace");

// What went wrong, in the user's words; the message names the file.
struct FileError
{
    QString message;
};

std::variant<LinkFile, FileError> readLinkFile(const QString &path);

// Gives the error, or nothing when the file is in place. A text longer than its box takes is
// refused before anything is written, so every file written opens again.
std::optional<FileError> writeLinkFile(const QString &path, const LinkFile &file);

} // namespace Link
