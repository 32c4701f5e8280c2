/*
 * Mounts a tmpfs on a temporary folder in the constructor and detaches it in the destructor. The
 * other methods act inside that folder, on its free space, its inodes or its mount flags, and mean
 * something only when mounted() is true.
 */
#include "tests/support/smalldisk.h"

#include <cerrno>
#include <cstring>

#include <QByteArray>
#include <QFile>

#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

SmallDisk::SmallDisk(const char *options)
{
    // Each failed check leaves m_mounted false with its reason in m_whyNot.
    if (geteuid() != 0) {
        m_whyNot = QStringLiteral("mounting a small disk needs root");
        return;
    }
    if (!m_folder.isValid()) {
        m_whyNot = QStringLiteral("no temporary folder");
        return;
    }
    if (mount("lumo-test", QFile::encodeName(m_folder.path()).constData(), "tmpfs", 0, options)
        != 0) {
        m_whyNot = QStringLiteral("mounting tmpfs failed: %1")
                       .arg(QString::fromLocal8Bit(strerror(errno)));
        return;
    }
    m_mounted = true;
}

SmallDisk::~SmallDisk()
{
    // MNT_DETACH lets the unmount succeed even while files are still open there.
    if (m_mounted)
        umount2(QFile::encodeName(m_folder.path()).constData(), MNT_DETACH);
}

QString SmallDisk::path(const QString &name) const
{
    return m_folder.filePath(name);
}

qint64 SmallDisk::bytesFree() const
{
    struct statvfs disk
    {
    };
    if (statvfs(QFile::encodeName(m_folder.path()).constData(), &disk) != 0)
        return -1;
    // Blocks free to unprivileged users times block size: 16 blocks of 4096 bytes give 65536, and
    // statvfs failing gives -1.
    return static_cast<qint64>(disk.f_bavail) * static_cast<qint64>(disk.f_bsize);
}

bool SmallDisk::fillLeaving(qint64 bytesLeft)
{
    QFile filler(path(QStringLiteral("filler")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // Measured after opening, so the filler's creation is already counted; the result is true only
    // when exactly bytesLeft bytes remain.
    const qint64 toFill = bytesFree() - bytesLeft;
    if (toFill > 0 && filler.write(QByteArray(toFill, 'x')) != toFill)
        return false;
    return filler.flush() && bytesFree() == bytesLeft;
}

void SmallDisk::useEveryInode()
{
    for (int i = 0; i < 100000; ++i) {
        QFile file(path(QStringLiteral("empty%1").arg(i)));
        if (!file.open(QIODevice::WriteOnly))
            return;
    }
}

bool SmallDisk::remountReadOnly()
{
    return mount("lumo-test", QFile::encodeName(m_folder.path()).constData(), "tmpfs",
               MS_REMOUNT | MS_RDONLY, nullptr)
        == 0;
}
