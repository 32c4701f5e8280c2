/*
 * Keeps decoded grids in one folder under names taken from a SHA-256 of the tile's path, size and
 * modification time, so a changed tile simply gets a new name. A grid is written to a randomly
 * named part file next to its final name and moved into place by keep(); trim() then drops old
 * part files and the least recently modified grids until the rest fit within m_mostBytes. When the
 * folder cannot be made or written, the constructor switches to a QTemporaryDir owned by m_own,
 * which goes away with the cache.
 */
#include "platform/elevation/gridcache.h"

#include <algorithm>
#include <vector>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace Platform {

namespace {

    const QString gridSuffix = QStringLiteral(".grid");
    const QString partSuffix = QStringLiteral(".part");
    // A day: 24 * 3600 * 1000 = 86400000 ms.
    constexpr qint64 partsKeptMs = qint64 { 24 } * 3600 * 1000;

    // mkpath also succeeds for a folder that already exists, so only a folder that cannot be made
    // or written fails.
    bool isWritableFolder(const QString &folder)
    {
        return !folder.isEmpty() && QDir().mkpath(folder) && QFileInfo(folder).isWritable();
    }

} // namespace

GridCache::GridCache(const QString &folder, qint64 mostBytes)
    : m_folder(folder)
    , m_mostBytes(mostBytes)
{
    if (!isWritableFolder(m_folder)) {
        m_own = std::make_unique<QTemporaryDir>();
        m_folder = m_own->path();
    }
}

GridCache::~GridCache() = default;

QString GridCache::gridPath(const TileFile &file) const
{
    // The grid's layout is the version in the key: grids of another layout are never found.
    QCryptographicHash key(QCryptographicHash::Sha256);
    key.addData(QByteArrayView("lumoalt1"));
    key.addData(QFile::encodeName(file.path));
    // The '/' keeps size 12 with time 345 apart from size 123 with time 45.
    key.addData(QByteArray::number(file.size) + '/' + QByteArray::number(file.modifiedMs));
    // The hex digest has 64 characters; the first 40 are kept as the name.
    return QDir(m_folder).filePath(QString::fromLatin1(key.result().toHex().left(40)) + gridSuffix);
}

QString GridCache::partPath(const TileFile &file) const
{
    // A random 64-bit suffix gives two writers of the same tile different part names, while the
    // part still sits in the same folder as its grid for the rename.
    return gridPath(file) + u'.' + QString::number(QRandomGenerator::global()->generate64(), 16)
        + partSuffix;
}

bool GridCache::keep(const QString &part, const QString &grid)
{
    // QFile::rename does not replace an existing file, so an older grid under the same name must
    // go first.
    QFile::remove(grid);
    if (QFile::rename(part, grid))
        return true;
    QFile::remove(part);
    return false;
}

void GridCache::trim()
{
    const QDir folder(m_folder);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (const QFileInfo &part :
        folder.entryInfoList({ u'*' + partSuffix }, QDir::Files | QDir::Hidden)) {
        // Only parts untouched for more than a day go, so one still being written by another
        // session is left alone.
        if (now - part.lastModified().toMSecsSinceEpoch() > partsKeptMs)
            QFile::remove(part.absoluteFilePath());
    }
    // QDir::Time sorts by modification time, newest first; GridFile::touch() renews that time,
    // which is what makes this order one of last use.
    QFileInfoList grids = folder.entryInfoList({ u'*' + gridSuffix }, QDir::Files, QDir::Time);
    qint64 total = 0;
    for (const QFileInfo &grid : grids)
        total += grid.size();
    // Newest first: the oldest go.
    while (total > m_mostBytes && grids.size() > 1) {
        total -= grids.last().size();
        QFile::remove(grids.last().absoluteFilePath());
        grids.removeLast();
    }
}

} // namespace Platform
