// The module lumo_elevation: the ground's height from a folder of tiles, loaded by
// Platform::openElevationModel the first time a profile needs the ground.
//
// A point is looked up in the one-degree squares it lies in: the tiles named for them, and any
// other GeoTIFF whose extent reaches them; the finest tile wins. No tile is opened here: the
// decoder (lumo_tiles, a child process under limits, decoderrun.h) turns a tile into a plain grid
// of checked heights kept in the cache folder (gridcache.h), and tells the place of the other
// GeoTIFFs' cells; this module reads only grids. The height is bilinear between the four cell
// centres around the point. Where they are not all in one tile (a Copernicus tile's cells stop a
// cell short of its east and south edges), the point is interpolated first along the rows (or the
// columns) of cells that each tile holds, at their own spacing, then across the seam. The cells a
// run of points needs are read a window at a time; the grids stay open for the next profile.
#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "platform/elevation.h"
#include "platform/elevation/decoderrun.h"
#include "platform/elevation/gridcache.h"
#include "platform/elevation/tile.h"
#include "platform/elevation/tilenames.h"

namespace Platform {

namespace {

    // On a sphere of the earth's mean radius: the cell size is a step to sample at, not a survey.
    constexpr double metresPerDegree = 6'371'000 * 3.14159265358979323846 / 180;
    constexpr std::size_t gridsKeptOpen = 16;
    // At most this many cells are read at once (512 KiB as doubles); a run of points whose cells
    // spread wider is read in halves.
    constexpr qint64 cellsPerRead = qint64 { 1 } << 16;
    constexpr qsizetype missingNamesListed = 4;
    // The files one run of the decoder describes.
    constexpr std::size_t filesDescribedAtOnce = 256;
    // How many seams a height may cross (a corner where four tiles meet takes three).
    constexpr int deepestStitch = 3;

    bool isAbandoned(const std::atomic<bool> *abandoned)
    {
        return abandoned && abandoned->load(std::memory_order_relaxed);
    }

    bool isOnEarth(const GroundPoint &point)
    {
        return std::isfinite(point.latitudeDeg) && std::isfinite(point.longitudeDeg)
            && std::abs(point.latitudeDeg) <= 90 && std::abs(point.longitudeDeg) <= 180;
    }

    // A pair of cells from `first` on, whose second one counts only when the share is not 0, lies
    // within the tile's cells.
    bool pairInside(int first, double share, int cells)
    {
        return first >= 0 && first < cells && (share == 0 || first + 1 < cells);
    }

    // A call that ends at once: abandoned (the failure's message is empty), or the decoder cannot
    // run on this machine at all.
    struct CallEnded
    {
        GroundFailure failure;
    };

    class FolderModel final : public ElevationModel
    {
    public:
        FolderModel(QString folder, const ElevationReaderSetup &setup)
            : m_folder(std::move(folder))
            , m_decoder(setup.decoder)
            , m_limits { setup.decoderCpuSeconds, setup.decoderMemoryBytes,
                static_cast<qint64>(Grid::headerBytes + Grid::largestCells * Grid::cellBytes),
                setup.decoderWallSeconds }
            , m_cache(setup.cacheFolder, setup.cacheBytes)
        {
            scan();
        }

        std::variant<double, GroundFailure> cellSizeM(
            const GroundPoint &point, const std::atomic<bool> *abandoned) override;
        std::variant<std::vector<double>, GroundFailure> heights(
            const std::vector<GroundPoint> &points, const std::atomic<bool> *abandoned) override;

    private:
        struct Missing
        {
            Square square;
        };
        using Found = std::variant<Tile *, Missing, QString>; // QString: why a tile cannot be read

        // Which of the point's coordinates must fall on the tile's cell centres: a point past a
        // tile's last row needs a tile with a row there, past its last column one with a column.
        struct OnCentres
        {
            bool latitude = false;
            bool longitude = false;
        };

        struct OtherFile
        {
            TileFile file;
            bool described = false;
            std::optional<Place> place; // none when it is no tile
            double cellArea = 0;
        };

        // A tile a point of the square may take: a named one already decoded, or another GeoTIFF
        // whose place is known, decoded when it is chosen.
        struct Candidate
        {
            const TileFile *file = nullptr;
            Place place;
            double cellArea = 0;
            Tile *tile = nullptr;
            bool failed = false;
        };

        struct SquareTiles
        {
            std::vector<Candidate> candidates;
            std::optional<QString> problem; // of a file named for the square
        };

        struct Sample
        {
            Tile *tile = nullptr;
            int column = 0;
            int row = 0;
            double across = 0; // the point's share of the way to the next column
            double down = 0; // and to the next row
            bool stitched = false; // its cells are not all in its tile
        };

        struct MissingSquare
        {
            Square square;
            std::size_t point = 0;
        };

        // A height across seams, worked out twice: first to find the tiles it needs (noting the
        // missing ones), then to read their cells.
        struct Stitching
        {
            bool read = false;
            std::size_t point = 0;
            std::vector<MissingSquare> *missing = nullptr;
            std::optional<GroundFailure> failure;
            bool gap = false;
        };

        // One call: what it found of the folder is forgotten at its end, the grids kept open.
        class Call
        {
        public:
            Call(FolderModel &model, const std::atomic<bool> *abandoned)
                : m_model(model)
            {
                m_model.m_abandoned = abandoned;
            }
            ~Call() { m_model.endCall(); }
            Q_DISABLE_COPY_MOVE(Call)

        private:
            FolderModel &m_model;
        };

        void scan();
        void endCall();
        void checkAbandoned() const;
        void describeOthers();
        std::variant<Tile *, QString> tileFor(const TileFile &file);
        std::variant<std::unique_ptr<GridFile>, QString> decode(
            const TileFile &file, const QString &gridPath);
        const SquareTiles &tilesOf(Square square);
        Found tileAt(double latitude, double longitude, OnCentres onCentres);
        std::optional<GroundFailure> place(const GroundPoint &point, std::size_t index,
            Sample &sample, std::vector<MissingSquare> &missing);
        std::optional<double> stitched(
            Tile &tile, double latitude, double longitude, int depth, Stitching &how);
        std::optional<double> alongRow(
            Tile &tile, int row, double longitude, int depth, Stitching &how);
        std::optional<double> alongColumn(
            Tile &tile, int column, double latitude, int depth, Stitching &how);
        std::optional<double> beyond(
            double latitude, double longitude, OnCentres onCentres, int depth, Stitching &how);
        std::optional<double> cell(Tile &tile, int column, int row, Stitching &how);
        std::optional<GroundFailure> readRun(const std::vector<Sample> &samples, std::size_t first,
            std::size_t end, std::vector<double> &heights);
        QString named(const TileFile &file) const;
        QString missingText(const std::vector<MissingSquare> &missing) const;
        QString voidText(const Tile &tile) const;
        QString readFailureText(const Tile &tile) const;
        QString refusalText(const TileFile &file, const Grid::Refused &refused) const;
        QString stopText(const TileFile &file, const DecoderStop &stop) const;

        QString m_folder;
        QString m_decoder;
        DecoderLimits m_limits;
        GridCache m_cache;
        const std::atomic<bool> *m_abandoned = nullptr; // during a call
        std::map<Square, std::vector<TileFile>> m_named;
        std::vector<OtherFile> m_others;
        bool m_othersDescribed = false;
        std::map<QString, std::unique_ptr<Tile>> m_tiles; // by path
        std::map<QString, std::pair<TileFile, QString>> m_refused; // by path: why
        std::vector<std::unique_ptr<Tile>> m_retired; // replaced during a call, freed at its end
        std::map<Square, SquareTiles> m_squares; // during a call
        bool m_rescanned = false; // during a call
        std::uint64_t m_clock = 0;
        std::vector<double> m_window;
    };

    void FolderModel::scan()
    {
        m_named.clear();
        std::vector<OtherFile> others;
        const QFileInfoList entries = QDir(m_folder).entryInfoList(
            QDir::Files | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo &entry : entries) {
            const TileName name = readTileName(entry.fileName());
            if (name.naming == TileNaming::None)
                continue;
            const TileFile::Kind kind = entry.isDir() ? TileFile::Kind::Folder
                : entry.isFile()                      ? TileFile::Kind::File
                                                      : TileFile::Kind::Other;
            TileFile file { entry.absoluteFilePath(), entry.fileName(), name.square, kind,
                entry.size(), entry.lastModified().toMSecsSinceEpoch() };
            if (name.naming != TileNaming::OtherGeoTiff) {
                m_named[name.square].push_back(std::move(file));
                continue;
            }
            if (kind != TileFile::Kind::File)
                continue;
            file.square.reset();
            OtherFile other { std::move(file), false, {}, 0 };
            const auto known = std::find_if(m_others.begin(), m_others.end(),
                [&](const OtherFile &kept) { return kept.file.sameFile(other.file); });
            if (known != m_others.end())
                other = *known;
            others.push_back(std::move(other));
        }
        m_others = std::move(others);
        m_othersDescribed = std::all_of(m_others.begin(), m_others.end(),
            [](const OtherFile &other) { return other.described; });
    }

    void FolderModel::endCall()
    {
        m_squares.clear();
        m_rescanned = false;
        m_retired.clear();
        m_abandoned = nullptr;
        std::vector<Tile *> open;
        for (const auto &[path, tile] : m_tiles) {
            if (tile->grid)
                open.push_back(tile.get());
        }
        if (open.size() <= gridsKeptOpen)
            return;
        std::sort(open.begin(), open.end(),
            [](const Tile *a, const Tile *b) { return a->lastUse > b->lastUse; });
        for (std::size_t k = gridsKeptOpen; k < open.size(); ++k)
            open[k]->grid.reset();
    }

    void FolderModel::checkAbandoned() const
    {
        if (isAbandoned(m_abandoned))
            throw CallEnded {};
    }

    // The place of each GeoTIFF not named for a square: from its grid when one is kept, else from
    // the decoder, a few hundred files a run. A file the decoder stops on is no tile, and the next
    // run takes the files after it.
    void FolderModel::describeOthers()
    {
        if (m_othersDescribed)
            return;
        const auto note = [](OtherFile &other, const std::optional<Grid::Layout> &layout) {
            other.described = true;
            if (layout) {
                other.place = placeOf(*layout, std::nullopt);
                other.cellArea = layout->dx * layout->dy;
            }
        };
        std::vector<OtherFile *> pending;
        for (OtherFile &other : m_others) {
            if (other.described)
                continue;
            if (const auto grid = GridFile::open(m_cache.gridPath(other.file)))
                note(other, grid->layout());
            else
                pending.push_back(&other);
        }
        while (!pending.empty()) {
            checkAbandoned();
            const std::size_t count = std::min(pending.size(), filesDescribedAtOnce);
            QStringList arguments { QStringLiteral("describe") };
            for (std::size_t k = 0; k < count; ++k)
                arguments.append(pending[k]->file.path);
            DecoderRun run(m_decoder, arguments, m_limits);
            std::size_t answered = 0;
            while (answered < count) {
                auto next = run.next(m_abandoned);
                if (const auto *stop = std::get_if<DecoderStop>(&next)) {
                    if (stop->kind != DecoderStop::Kind::OutOfTime
                        && stop->kind != DecoderStop::Kind::Failed) {
                        throw CallEnded { GroundFailure {
                            stopText(pending[answered]->file, *stop), {} } };
                    }
                    note(*pending[answered++], std::nullopt);
                    break;
                }
                const auto *layout = std::get_if<Grid::Layout>(&std::get<Grid::Answer>(next));
                note(*pending[answered++],
                    layout ? std::optional<Grid::Layout>(*layout) : std::nullopt);
            }
            if (answered == count)
                run.finish(m_abandoned);
            pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(answered));
        }
        m_othersDescribed = true;
    }

    // The file's tile, its grid open: kept from an earlier call, kept in the cache, or decoded now.
    std::variant<Tile *, QString> FolderModel::tileFor(const TileFile &file)
    {
        if (file.kind == TileFile::Kind::Folder) {
            return QStringLiteral("%1 em %2 é uma pasta, não um arquivo de modelo de elevação.")
                .arg(quotedName(file.name), plainText(m_folder));
        }
        if (file.kind == TileFile::Kind::Other) {
            return QStringLiteral("%1 em %2 não é um arquivo comum, e não pode ser lido como "
                                  "modelo de elevação.")
                .arg(quotedName(file.name), plainText(m_folder));
        }
        if (const auto kept = m_tiles.find(file.path); kept != m_tiles.end()) {
            Tile &tile = *kept->second;
            if (tile.file.sameFile(file) && !tile.grid)
                tile.grid = GridFile::open(tile.gridPath);
            if (tile.file.sameFile(file) && tile.grid)
                return &tile;
            m_retired.push_back(std::move(kept->second));
            m_tiles.erase(kept);
        }
        if (const auto refused = m_refused.find(file.path);
            refused != m_refused.end() && refused->second.first.sameFile(file)) {
            return refused->second.second;
        }
        const QString gridPath = m_cache.gridPath(file);
        std::unique_ptr<GridFile> grid = GridFile::open(gridPath);
        if (grid) {
            grid->touch();
        } else {
            auto decoded = decode(file, gridPath);
            if (const auto *problem = std::get_if<QString>(&decoded)) {
                m_refused[file.path] = { file, *problem };
                return *problem;
            }
            grid = std::move(std::get<std::unique_ptr<GridFile>>(decoded));
        }
        auto tile = tileOf(file, std::move(grid), gridPath);
        Tile *opened = tile.get();
        m_tiles[file.path] = std::move(tile);
        return opened;
    }

    // The file's grid from the decoder, written under a name of its own and renamed into the cache
    // once checked. The part is removed whatever happens, after the decoder has ended.
    std::variant<std::unique_ptr<GridFile>, QString> FolderModel::decode(
        const TileFile &file, const QString &gridPath)
    {
        checkAbandoned();
        struct Part
        {
            QString path;
            ~Part()
            {
                if (!path.isEmpty())
                    QFile::remove(path);
            }
        } part { m_cache.partPath(file) };
        std::optional<Grid::Answer> answer;
        {
            DecoderRun run(m_decoder, { QStringLiteral("grid"), file.path, part.path }, m_limits);
            auto next = run.next(m_abandoned);
            if (const auto *stop = std::get_if<DecoderStop>(&next)) {
                const QString text = stopText(file, *stop);
                if (stop->kind != DecoderStop::Kind::OutOfTime
                    && stop->kind != DecoderStop::Kind::Failed) {
                    throw CallEnded { GroundFailure { text, {} } };
                }
                return text;
            }
            answer = std::get<Grid::Answer>(next);
            run.finish(m_abandoned);
        }
        if (const auto *refused = std::get_if<Grid::Refused>(&*answer))
            return refusalText(file, *refused);
        std::unique_ptr<GridFile> written = GridFile::open(part.path);
        if (!written || written->layout() != std::get<Grid::Layout>(*answer))
            return stopText(file, { DecoderStop::Kind::Failed, {} });
        written.reset();
        const QString kept = std::exchange(part.path, QString());
        if (!m_cache.keep(kept, gridPath)) {
            return QStringLiteral("As alturas de %1 não puderam ser guardadas em %2.")
                .arg(quotedName(file.name), plainText(m_cache.folder()));
        }
        m_cache.trim();
        if (std::unique_ptr<GridFile> grid = GridFile::open(gridPath))
            return grid;
        return stopText(file, { DecoderStop::Kind::Failed, {} });
    }

    const FolderModel::SquareTiles &FolderModel::tilesOf(Square square)
    {
        const auto [entry, fresh] = m_squares.try_emplace(square);
        SquareTiles &found = entry->second;
        if (!fresh)
            return found;
        if (const auto files = m_named.find(square); files != m_named.end()) {
            for (const TileFile &file : files->second) {
                auto opened = tileFor(file);
                if (const auto *problem = std::get_if<QString>(&opened)) {
                    if (!found.problem)
                        found.problem = *problem;
                    continue;
                }
                Tile *tile = std::get<Tile *>(opened);
                if (!tile->place.centres.meets(square)) {
                    if (!found.problem) {
                        found.problem = QStringLiteral("%1 tem o nome do tile %2, mas suas "
                                                       "células estão em outro lugar.")
                                            .arg(named(file), squareName(square));
                    }
                    continue;
                }
                found.candidates.push_back(
                    { &tile->file, tile->place, tile->dx * tile->dy, tile, false });
            }
        }
        describeOthers();
        for (const OtherFile &other : m_others) {
            if (other.place && other.place->covers.meets(square))
                found.candidates.push_back({ &other.file, *other.place, other.cellArea, nullptr });
        }
        return found;
    }

    // The finest tile that answers for the point, with a row or a column of cell centres on it
    // when asked; of two as fine, the one that has the point among its cell centres. A tile that
    // cannot be decoded gives way to the next finest, and is named only when no tile answers. A
    // square with no tile has the folder listed again, once a call, for tiles added since.
    FolderModel::Found FolderModel::tileAt(double latitude, double longitude, OnCentres onCentres)
    {
        for (;;) {
            const Squares squares = squaresAt(latitude, longitude);
            std::optional<QString> problem;
            std::optional<Square> empty;
            std::vector<Candidate *> holding;
            for (const Square square : squares) {
                tilesOf(square);
                SquareTiles &found = m_squares[square];
                for (Candidate &candidate : found.candidates) {
                    const Box &across =
                        onCentres.longitude ? candidate.place.centres : candidate.place.covers;
                    const Box &down =
                        onCentres.latitude ? candidate.place.centres : candidate.place.covers;
                    const Box box { across.west, across.east, down.south, down.north };
                    if (box.holds(latitude, longitude))
                        holding.push_back(&candidate);
                }
                if (found.problem && !problem)
                    problem = found.problem;
                if (found.candidates.empty() && !found.problem && !empty)
                    empty = square;
            }
            std::stable_sort(
                holding.begin(), holding.end(), [&](const Candidate *a, const Candidate *b) {
                    if (a->cellArea != b->cellArea)
                        return a->cellArea < b->cellArea;
                    return a->place.centres.holds(latitude, longitude)
                        && !b->place.centres.holds(latitude, longitude);
                });
            for (Candidate *candidate : holding) {
                if (candidate->failed)
                    continue;
                if (!candidate->tile) {
                    auto opened = tileFor(*candidate->file);
                    if (const auto *why = std::get_if<QString>(&opened)) {
                        candidate->failed = true;
                        if (!problem)
                            problem = *why;
                        continue;
                    }
                    candidate->tile = std::get<Tile *>(opened);
                }
                candidate->tile->lastUse = ++m_clock;
                return candidate->tile;
            }
            if (problem)
                return *problem;
            if (m_rescanned)
                return Missing { empty.value_or(*squares.begin()) };
            m_rescanned = true;
            scan();
            m_squares.clear();
        }
    }

    std::optional<GroundFailure> FolderModel::place(const GroundPoint &point, std::size_t index,
        Sample &sample, std::vector<MissingSquare> &missing)
    {
        if (!isOnEarth(point)) {
            return GroundFailure {
                QStringLiteral("Um ponto do caminho tem latitude ou longitude fora do globo."),
                index
            };
        }
        const Found found = tileAt(point.latitudeDeg, point.longitudeDeg, {});
        if (const auto *gone = std::get_if<Missing>(&found)) {
            if (std::none_of(missing.begin(), missing.end(),
                    [&](const MissingSquare &noted) { return noted.square == gone->square; })) {
                missing.push_back({ gone->square, index });
            }
            return {};
        }
        if (const auto *unreadable = std::get_if<QString>(&found))
            return GroundFailure { *unreadable, index };

        Tile *tile = std::get<Tile *>(found);
        const auto [column, across] = splitCell(tile->column(point.longitudeDeg), tile->width);
        const auto [row, down] = splitCell(tile->row(point.latitudeDeg), tile->height);
        sample = { tile, column, row, across, down, false };
        if (pairInside(column, across, tile->width) && pairInside(row, down, tile->height))
            return {};
        sample.stitched = true;
        Stitching finding { false, index, &missing, {}, false };
        stitched(*tile, point.latitudeDeg, point.longitudeDeg, 0, finding);
        return finding.failure;
    }

    // The height at the point from the tile's cells and, where they stop, the tiles beyond: along
    // the rows of cells first when the rows stop (each row at its own tile's spacing), along the
    // columns when only the columns do.
    std::optional<double> FolderModel::stitched(
        Tile &tile, double latitude, double longitude, int depth, Stitching &how)
    {
        const double columnAt = tile.column(longitude);
        const double rowAt = tile.row(latitude);
        const auto [column, across] = splitCell(columnAt, tile.width);
        const auto [row, down] = splitCell(rowAt, tile.height);
        const bool columnsInside = pairInside(column, across, tile.width);
        const bool rowsInside = pairInside(row, down, tile.height);
        if ((columnsInside && rowsInside) || depth >= deepestStitch) {
            // Within the tile, or, past the seams it may cross, from its nearest cells.
            const int left = std::clamp(column, 0, tile.width - 2);
            const int top = std::clamp(row, 0, tile.height - 2);
            const double east = std::clamp(columnAt - left, 0.0, 1.0);
            const double south = std::clamp(rowAt - top, 0.0, 1.0);
            const std::array<double, 4> weights { (1 - east) * (1 - south), east * (1 - south),
                (1 - east) * south, east * south };
            double sum = 0;
            for (std::size_t corner = 0; corner < 4; ++corner) {
                if (weights[corner] == 0)
                    continue;
                const auto value = cell(tile, left + static_cast<int>(corner & 1),
                    top + static_cast<int>(corner >> 1), how);
                if (!value)
                    return std::nullopt;
                sum += weights[corner] * *value;
            }
            return sum;
        }
        double sum = 0;
        for (int k = 0; k < 2; ++k) {
            const double weight =
                rowsInside ? (k == 0 ? 1 - across : across) : (k == 0 ? 1 - down : down);
            if (weight == 0)
                continue;
            std::optional<double> value;
            if (!rowsInside) {
                const int line = row + k;
                value = line >= 0 && line < tile.height
                    ? alongRow(tile, line, longitude, depth, how)
                    : beyond(tile.cellLatitude(line), longitude, { true, false }, depth, how);
            } else {
                const int line = column + k;
                value = line >= 0 && line < tile.width
                    ? alongColumn(tile, line, latitude, depth, how)
                    : beyond(latitude, tile.cellLongitude(line), { false, true }, depth, how);
            }
            if (!value)
                return std::nullopt;
            sum += weight * *value;
        }
        return sum;
    }

    std::optional<double> FolderModel::alongRow(
        Tile &tile, int row, double longitude, int depth, Stitching &how)
    {
        const auto [column, across] = splitCell(tile.column(longitude), tile.width);
        double sum = 0;
        for (int k = 0; k < 2; ++k) {
            const double weight = k == 0 ? 1 - across : across;
            if (weight == 0)
                continue;
            const int line = column + k;
            const std::optional<double> value = line >= 0 && line < tile.width
                ? cell(tile, line, row, how)
                : beyond(
                    tile.cellLatitude(row), tile.cellLongitude(line), { true, true }, depth, how);
            if (!value)
                return std::nullopt;
            sum += weight * *value;
        }
        return sum;
    }

    std::optional<double> FolderModel::alongColumn(
        Tile &tile, int column, double latitude, int depth, Stitching &how)
    {
        const auto [row, down] = splitCell(tile.row(latitude), tile.height);
        double sum = 0;
        for (int k = 0; k < 2; ++k) {
            const double weight = k == 0 ? 1 - down : down;
            if (weight == 0)
                continue;
            const int line = row + k;
            const std::optional<double> value = line >= 0 && line < tile.height
                ? cell(tile, column, line, how)
                : beyond(tile.cellLatitude(line), tile.cellLongitude(column), { true, true }, depth,
                    how);
            if (!value)
                return std::nullopt;
            sum += weight * *value;
        }
        return sum;
    }

    // The height at a point past a tile's last cells: from the tile with the row, the column or
    // the cell centred on it.
    std::optional<double> FolderModel::beyond(
        double latitude, double longitude, OnCentres onCentres, int depth, Stitching &how)
    {
        const Found found = tileAt(latitude, longitude, onCentres);
        if (const auto *gone = std::get_if<Missing>(&found)) {
            std::vector<MissingSquare> &missing = *how.missing;
            if (std::none_of(missing.begin(), missing.end(),
                    [&](const MissingSquare &noted) { return noted.square == gone->square; })) {
                missing.push_back({ gone->square, how.point });
            }
            how.gap = true;
            return std::nullopt;
        }
        if (const auto *unreadable = std::get_if<QString>(&found)) {
            how.failure = GroundFailure { *unreadable, how.point };
            return std::nullopt;
        }
        return stitched(*std::get<Tile *>(found), latitude, longitude, depth + 1, how);
    }

    std::optional<double> FolderModel::cell(Tile &tile, int column, int row, Stitching &how)
    {
        if (!how.read)
            return 0.0;
        double value = 0;
        if (!tile.grid->read(column, row, 1, 1, &value)) {
            how.failure = GroundFailure { readFailureText(tile), how.point };
            return std::nullopt;
        }
        if (std::isnan(value)) {
            how.failure = GroundFailure { voidText(tile), how.point };
            return std::nullopt;
        }
        return value;
    }

    // Reads the cells of samples [first, end), all in one tile, in one window, or in halves when
    // they spread over more than cellsPerRead.
    std::optional<GroundFailure> FolderModel::readRun(const std::vector<Sample> &samples,
        std::size_t first, std::size_t end, std::vector<double> &heights)
    {
        int left = INT_MAX;
        int top = INT_MAX;
        int right = 0;
        int bottom = 0;
        for (std::size_t k = first; k < end; ++k) {
            left = std::min(left, samples[k].column);
            top = std::min(top, samples[k].row);
            right = std::max(right, samples[k].column + 1);
            bottom = std::max(bottom, samples[k].row + 1);
        }
        Tile &tile = *samples[first].tile;
        right = std::min(right, tile.width - 1);
        bottom = std::min(bottom, tile.height - 1);
        const int width = right - left + 1;
        const int height = bottom - top + 1;
        if (qint64 { width } * height > cellsPerRead && end - first > 1) {
            const std::size_t middle = first + (end - first) / 2;
            if (auto failure = readRun(samples, first, middle, heights))
                return failure;
            return readRun(samples, middle, end, heights);
        }
        checkAbandoned();

        m_window.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        if (!tile.grid->read(left, top, width, height, m_window.data()))
            return GroundFailure { readFailureText(tile), first };
        for (std::size_t k = first; k < end; ++k) {
            const Sample &sample = samples[k];
            const std::array<double, 4> weights { (1 - sample.across) * (1 - sample.down),
                sample.across * (1 - sample.down), (1 - sample.across) * sample.down,
                sample.across * sample.down };
            double sum = 0;
            for (std::size_t corner = 0; corner < 4; ++corner) {
                if (weights[corner] == 0)
                    continue;
                const std::size_t at =
                    static_cast<std::size_t>(sample.row + static_cast<int>(corner >> 1) - top)
                        * static_cast<std::size_t>(width)
                    + static_cast<std::size_t>(sample.column + static_cast<int>(corner & 1) - left);
                if (std::isnan(m_window[at]))
                    return GroundFailure { voidText(tile), k };
                sum += weights[corner] * m_window[at];
            }
            heights[k] = sum;
        }
        return {};
    }

    QString FolderModel::named(const TileFile &file) const
    {
        return QStringLiteral("O arquivo %1 em %2").arg(quotedName(file.name), plainText(m_folder));
    }

    QString FolderModel::missingText(const std::vector<MissingSquare> &missing) const
    {
        const QFileInfo folder(m_folder);
        if (!folder.isDir())
            return QStringLiteral("A pasta %1 não existe.").arg(plainText(m_folder));
        if (!folder.isReadable())
            return QStringLiteral("A pasta %1 não pode ser lida.").arg(plainText(m_folder));
        QStringList names;
        for (const MissingSquare &square : missing) {
            if (names.size() == missingNamesListed)
                break;
            names.append(srtmName(square.square));
        }
        if (missing.size() == 1)
            return QStringLiteral("Falta %1 em %2.").arg(names.front(), plainText(m_folder));
        QString listed;
        if (missing.size() > static_cast<std::size_t>(missingNamesListed)) {
            listed = QStringLiteral("%1 e mais %2")
                         .arg(names.join(QStringLiteral(", ")))
                         .arg(missing.size() - static_cast<std::size_t>(missingNamesListed));
        } else {
            const QString last = names.takeLast();
            listed = QStringLiteral("%1 e %2").arg(names.join(QStringLiteral(", ")), last);
        }
        return QStringLiteral("Faltam %1 em %2.").arg(listed, plainText(m_folder));
    }

    QString FolderModel::voidText(const Tile &tile) const
    {
        return QStringLiteral("Um ponto do caminho cai num vazio de %1 em %2: o modelo não tem a "
                              "altura do chão ali.")
            .arg(quotedName(tile.file.name), plainText(m_folder));
    }

    QString FolderModel::readFailureText(const Tile &tile) const
    {
        return QStringLiteral("As alturas de %1 em %2 não puderam ser lidas em %3.")
            .arg(quotedName(tile.file.name), plainText(m_folder), plainText(m_cache.folder()));
    }

    // The decoder's refusal in the user's words; the detail it gives (GDAL's reason, figures) is
    // quoted as plain text.
    QString FolderModel::refusalText(const TileFile &file, const Grid::Refused &refused) const
    {
        QString reason = QString::fromLatin1(refused.detail).trimmed();
        if (reason.endsWith(u'.'))
            reason.chop(1);
        const QString detail = plainText(reason);
        const QString cause = detail.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(detail);
        const QStringList figures = detail.split(u' ', Qt::SkipEmptyParts);
        const auto figure = [&](qsizetype k) { return figures.value(k, QStringLiteral("?")); };
        switch (refused.why) {
        case Grid::Refusal::Gone:
            return named(file) + QStringLiteral(" não existe mais.");
        case Grid::Refusal::Folder:
            return QStringLiteral("%1 em %2 é uma pasta, não um arquivo de modelo de elevação.")
                .arg(quotedName(file.name), plainText(m_folder));
        case Grid::Refusal::Special:
            return QStringLiteral("%1 em %2 não é um arquivo comum, e não pode ser lido como "
                                  "modelo de elevação.")
                .arg(quotedName(file.name), plainText(m_folder));
        case Grid::Refusal::Unreadable:
            return named(file)
                + QStringLiteral(" não pôde ser lido como modelo de elevação%1.").arg(cause);
        case Grid::Refusal::NoPlace:
            return named(file) + QStringLiteral(" não traz a posição de suas células.");
        case Grid::Refusal::NotLatLon:
            return named(file) + QStringLiteral(" não está em latitude e longitude.");
        case Grid::Refusal::Bands:
            return named(file)
                + QStringLiteral(" tem %1 camadas: é uma imagem, não um modelo de elevação.")
                      .arg(figure(0));
        case Grid::Refusal::CellType:
            return named(file) + QStringLiteral(" guarda números complexos, não alturas.");
        case Grid::Refusal::TooLarge:
            return named(file)
                + QStringLiteral(" tem %1 × %2 células, mais do que as %3 que o leitor aceita.")
                      .arg(figure(0), figure(1))
                      .arg(Grid::largestCells);
        case Grid::Refusal::Blocks:
            return named(file)
                + QStringLiteral(" guarda suas células em blocos de %1 × %2, grandes demais para "
                                 "serem lidos com segurança.")
                      .arg(figure(0), figure(1));
        case Grid::Refusal::ReadError:
            return named(file) + QStringLiteral(" não pôde ser lido%1.").arg(cause);
        case Grid::Refusal::WriteError:
            return QStringLiteral("As alturas de %1 não puderam ser guardadas em %2%3.")
                .arg(quotedName(file.name), plainText(m_cache.folder()), cause);
        }
        return named(file) + QStringLiteral(" não pôde ser lido como modelo de elevação.");
    }

    QString FolderModel::stopText(const TileFile &file, const DecoderStop &stop) const
    {
        switch (stop.kind) {
        case DecoderStop::Kind::Abandoned:
            return {};
        case DecoderStop::Kind::CannotStart:
            return QStringLiteral("O leitor de modelos de elevação não pôde ser iniciado (%1): "
                                  "reinstale o pacote lumo-elevation (sudo apt install "
                                  "--reinstall lumo-elevation).")
                .arg(plainText(stop.detail.trimmed()));
        case DecoderStop::Kind::NoGdal:
            return QStringLiteral("O leitor de modelos de elevação precisa da biblioteca GDAL: "
                                  "instale o pacote libgdal32 (sudo apt install libgdal32).");
        case DecoderStop::Kind::OutOfTime:
            return named(file)
                + QStringLiteral(" não pôde ser lido: sua leitura passou do limite de tempo.");
        case DecoderStop::Kind::Failed:
            break;
        }
        return named(file)
            + QStringLiteral(" não pôde ser lido: o leitor de tiles parou ao lê-lo (o arquivo pode "
                             "estar danificado ou pedir memória demais).");
    }

    std::variant<double, GroundFailure> FolderModel::cellSizeM(
        const GroundPoint &point, const std::atomic<bool> *abandoned)
    {
        const Call call(*this, abandoned);
        if (!isOnEarth(point))
            return GroundFailure {
                QStringLiteral("O ponto tem latitude ou longitude fora do globo."), {}
            };
        try {
            const Found found = tileAt(point.latitudeDeg, point.longitudeDeg, {});
            if (const auto *gone = std::get_if<Missing>(&found))
                return GroundFailure { missingText({ { gone->square, 0 } }), {} };
            if (const auto *unreadable = std::get_if<QString>(&found))
                return GroundFailure { *unreadable, {} };
            const Tile &tile = *std::get<Tile *>(found);
            const double eastWest = tile.dx * metresPerDegree
                * std::cos(point.latitudeDeg * 3.14159265358979323846 / 180);
            // At least a metre, for a tile at the pole.
            return std::max(1.0, std::min(eastWest, tile.dy * metresPerDegree));
        } catch (const CallEnded &ended) {
            return ended.failure;
        }
    }

    std::variant<std::vector<double>, GroundFailure> FolderModel::heights(
        const std::vector<GroundPoint> &points, const std::atomic<bool> *abandoned)
    {
        const Call call(*this, abandoned);
        try {
            std::vector<Sample> samples(points.size());
            std::vector<MissingSquare> missing;
            for (std::size_t k = 0; k < points.size(); ++k) {
                if (k % 64 == 0)
                    checkAbandoned();
                if (auto failure = place(points[k], k, samples[k], missing))
                    return *failure;
            }
            if (!missing.empty())
                return GroundFailure { missingText(missing), missing.front().point };

            std::vector<double> heights(points.size());
            for (std::size_t first = 0; first < samples.size();) {
                if (samples[first].stitched) {
                    checkAbandoned();
                    Stitching reading { true, first, &missing, {}, false };
                    const GroundPoint &point = points[first];
                    const std::optional<double> height = stitched(
                        *samples[first].tile, point.latitudeDeg, point.longitudeDeg, 0, reading);
                    if (!height)
                        return reading.failure.value_or(
                            GroundFailure { missingText(missing), first });
                    heights[first++] = *height;
                    continue;
                }
                std::size_t end = first + 1;
                while (end < samples.size() && !samples[end].stitched
                    && samples[end].tile == samples[first].tile) {
                    ++end;
                }
                if (auto failure = readRun(samples, first, end, heights))
                    return *failure;
                first = end;
            }
            return heights;
        } catch (const CallEnded &ended) {
            return ended.failure;
        }
    }

} // namespace

} // namespace Platform

extern "C" Q_DECL_EXPORT Platform::ElevationModel *lumo_elevation_model(
    int interfaceVersion, const QString &folder, const Platform::ElevationReaderSetup &setup)
{
    if (interfaceVersion != Platform::elevationInterfaceVersion)
        return nullptr;
    return new Platform::FolderModel(folder, setup);
}
