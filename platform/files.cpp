#include "platform/files.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#endif

namespace Platform {

namespace {

    const QString missingFile = QStringLiteral("ele não existe");
    const QString notAFile = QStringLiteral("não é um arquivo comum");
    const QString notAllowed = QStringLiteral("o lumo não tem permissão para lê-lo");
    const QString readFailed = QStringLiteral("a leitura falhou");

    // What the file system under `folder` has left, and whether it takes writes at all.
    void inspectDisk(const QString &folder, WritePlace &place)
    {
#ifdef Q_OS_UNIX
        struct statvfs disk
        {
        };
        if (statvfs(QFile::encodeName(folder).constData(), &disk) != 0)
            return;
        place.diskReadOnly = (disk.f_flag & ST_RDONLY) != 0;
        place.noSpace = disk.f_bavail == 0;
        // A file system that counts no inodes at all has no such limit.
        place.noFileSlots = disk.f_files > 0 && disk.f_favail == 0;
#else
        Q_UNUSED(folder)
        Q_UNUSED(place)
#endif
    }

    bool mayWrite(const QString &path)
    {
#ifdef Q_OS_UNIX
        return access(QFile::encodeName(path).constData(), W_OK) == 0 || errno == EROFS;
#else
        return QFileInfo(path).isWritable();
#endif
    }

    // The bytes written so far reach the disk itself, not only the system's cache.
    bool syncToDisk(QSaveFile &file)
    {
#ifdef Q_OS_UNIX
        return fsync(file.handle()) == 0;
#else
        Q_UNUSED(file)
        return true;
#endif
    }

} // namespace

WritePlace inspectWritePlace(const QString &path)
{
    WritePlace place;
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    if (!QFileInfo(folder).isDir()) {
        place.folderMissing = true;
        return place;
    }
    place.nameIsFolder = info.isDir();
    place.fileReadOnly = info.exists() && !place.nameIsFolder && !mayWrite(path);
    place.folderReadOnly = !mayWrite(folder);
    inspectDisk(folder, place);
    return place;
}

QString writeFailureCause(const WritePlace &place, const QString &fallback)
{
    if (place.folderMissing)
        return QStringLiteral("a pasta onde ele iria não existe");
    if (place.nameIsFolder)
        return QStringLiteral("já existe uma pasta com esse nome");
    if (place.diskReadOnly)
        return QStringLiteral("o disco só permite leitura");
    if (place.folderReadOnly)
        return QStringLiteral("o lumo não tem permissão para escrever nessa pasta");
    if (place.fileReadOnly)
        return QStringLiteral(
            "o arquivo que já existe com esse nome está protegido contra escrita");
    if (place.noFileSlots)
        return QStringLiteral("o disco não tem lugar para mais nenhum arquivo");
    if (place.noSpace)
        return QStringLiteral("o disco está cheio");
    return fallback;
}

std::optional<QString> saveWhole(const QString &path,
    const std::function<bool(QIODevice &device)> &write, const QString &writeFailed)
{
    // The place is looked at while the temporary file still holds what it took.
    const auto cause = [&path](const QString &fallback) {
        return writeFailureCause(inspectWritePlace(path), fallback);
    };
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return cause(QStringLiteral("o arquivo não pôde ser criado"));
    // The file keeps what is written in a buffer of its own: a write that fails there only shows
    // when the buffer goes to the disk, which commit() would not report.
    if (!write(file)) {
        const QString why = cause(writeFailed);
        file.cancelWriting();
        return why;
    }
    if (!file.flush() || file.error() != QFileDevice::NoError || !syncToDisk(file)) {
        const QString why = cause(QStringLiteral("a escrita falhou"));
        file.cancelWriting();
        return why;
    }
    if (!file.commit())
        return cause(QStringLiteral("o arquivo novo não pôde tomar o lugar do antigo"));
    return std::nullopt;
}

std::variant<QByteArray, QString> readWhole(
    const QString &path, qint64 maxBytes, const QString &tooLarge)
{
    QFile file;
#ifdef Q_OS_UNIX
    // Opened first, without waiting for a writer, then checked: what is read is what was checked.
    const int descriptor =
        open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return missingFile;
        return errno == EACCES || errno == EPERM ? notAllowed : readFailed;
    }
    struct stat status
    {
    };
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        return notAFile;
    }
    if (status.st_size > maxBytes) {
        close(descriptor);
        return tooLarge;
    }
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        close(descriptor);
        return readFailed;
    }
#else
    const QFileInfo info(path);
    if (!info.exists())
        return missingFile;
    if (!info.isFile())
        return notAFile;
    if (info.size() > maxBytes)
        return tooLarge;
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return notAllowed;
#endif
    // The file may have grown since its size was looked at: never more than the limit is read.
    const QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes)
        return tooLarge;
    if (file.error() != QFileDevice::NoError)
        return readFailed;
    return bytes;
}

} // namespace Platform
