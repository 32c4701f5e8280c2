#pragma once

// The folder where the decoder's grids are kept from one profile, and one session, to the next: a
// tile is decoded once for as long as its path, size and modification time stay the same. A grid
// is written under a name of its own and takes its place by a rename once the decoder has answered
// for it and its header and size are checked, so that no half-written grid is ever read; the
// folder keeps the grids last used within its size, and forgets the oldest.

#include <memory>

#include <QString>

#include "platform/elevation/tile.h"

class QTemporaryDir;

namespace Platform {

class GridCache
{
public:
    // The folder is made when missing; when it cannot be, the grids are kept in a temporary folder
    // for this cache's life only.
    GridCache(const QString &folder, qint64 mostBytes);
    ~GridCache();
    GridCache(const GridCache &) = delete;
    GridCache &operator=(const GridCache &) = delete;

    QString folder() const { return m_folder; }
    QString gridPath(const TileFile &file) const;
    // A name, free and new, for the grid of the file while it is written.
    QString partPath(const TileFile &file) const;
    // Puts the written grid in its place; false (and the part removed) when it cannot.
    bool keep(const QString &part, const QString &grid);
    // Removes the grids least recently used until the rest fit, and parts left a day ago by a
    // session that ended while writing them.
    void trim();

private:
    QString m_folder;
    qint64 m_mostBytes = 0;
    std::unique_ptr<QTemporaryDir> m_own;
};

} // namespace Platform
