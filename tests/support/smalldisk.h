#pragma once

#include <QString>
#include <QTemporaryDir>

// A small file system of a test's own (tmpfs, "size=64k" and the like), mounted on a temporary
// folder and unmounted when the test ends, so a full disk, a disk with no inode left or a disk
// mounted read-only is real. Mounting needs root: elsewhere `mounted()` is false and `whyNot()`
// says why, for the test to skip with.
class SmallDisk
{
public:
    explicit SmallDisk(const char *options);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    QString whyNot() const { return m_whyNot; }
    QString path(const QString &name) const;

    // Fills the disk with a file of its own until `bytesLeft` bytes are free.
    bool fillLeaving(qint64 bytesLeft);
    // Makes empty files until no inode is left.
    void useEveryInode();
    bool remountReadOnly();
    qint64 bytesFree() const;

private:
    QTemporaryDir m_folder;
    bool m_mounted = false;
    QString m_whyNot;
};
