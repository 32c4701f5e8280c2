/*
 * Joins the link format to the disk. readLinkFile reads the whole file through Platform::readWhole
 * under a size cap and then parses the bytes. writeLinkFile checks the text lengths, serialises
 * the file to JSON and hands the bytes to Platform::saveWhole. Every failure, whether from the
 * platform layer or from the format, becomes one FileError whose message quotes the file name and
 * gives the cause.
 */
#include "link/format/linkfile.h"

#include <string>

#include <QFileInfo>
#include <QIODevice>

#include "platform/files.h"
#include "platform/text.h"

namespace Link {

std::variant<LinkFile, FileError> readLinkFile(const QString &path)
{
    const QString name = Platform::quoted(QFileInfo(path).fileName());
    const auto refuse = [&name](const QString &why) {
        return FileError { QStringLiteral("O arquivo %1 não pode ser aberto: %2.").arg(name, why) };
    };
    const std::variant<QByteArray, QString> read =
        Platform::readWhole(path, static_cast<qint64>(linkFileMaxBytes),
            QStringLiteral("tem mais de 4 MiB, mais do que um enlace do lumo pode ter"));
    // A read failure arrives as the platform's own reason text. The bytes are parsed only when the
    // whole file came back within the cap.
    if (const auto *why = std::get_if<QString>(&read))
        return refuse(*why);
    const QByteArray &bytes = std::get<QByteArray>(read);
    std::variant<LinkFile, FormatError> parsed =
        parseLinkFile(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    // The format's reason is already in the user's words, so it only needs the file name in front
    // of it.
    if (const auto *error = std::get_if<FormatError>(&parsed))
        return refuse(Platform::fromStd(error->reason));
    return std::get<LinkFile>(std::move(parsed));
}

std::optional<FileError> writeLinkFile(const QString &path, const LinkFile &file)
{
    const QString name = Platform::quoted(QFileInfo(path).fileName());
    // The check works on the file in memory, so when a text is too long nothing is opened or
    // written.
    if (const std::optional<std::string> why = tooLongToKeep(file))
        return FileError { QStringLiteral(
            "O enlace não foi salvo em %1: %2. Nada foi mudado no disco.")
                               .arg(name, Platform::fromStd(*why)) };
    const std::string bytes = toJson(file);
    // The writer counts as successful only when every byte went out, so saveWhole treats a short
    // write as a failure.
    const std::optional<QString> failure = Platform::saveWhole(path, [&bytes](QIODevice &device) {
        return device.write(bytes.data(), static_cast<qint64>(bytes.size()))
            == static_cast<qint64>(bytes.size());
    });
    if (!failure)
        return std::nullopt;
    return FileError { QStringLiteral("O enlace não foi salvo em %1: %2. Nada foi mudado no disco.")
                           .arg(name, *failure) };
}

} // namespace Link
