#pragma once

// A tile of the folder as the module lumo_elevation sees it: a file, the place of its cells, and
// the plain grid of checked heights the decoder made of it, read a window of cells at a time;
// the squares a point lies in, and the cells around it.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include <QFile>
#include <QString>

#include "platform/elevation/grid.h"
#include "platform/elevation/tilenames.h"

namespace Platform {

// A point this close to an edge lies on it: degrees (a tenth of a millimetre), and cells.
inline constexpr double onEdgeDeg = 1e-9;
inline constexpr double onEdgeCells = 1e-6;

// Text from the disk quoted in a message: cut short and rid of control and direction characters;
// a file's name also between double quotes.
QString plainText(const QString &text);
QString quotedName(const QString &fileName);

// A file of the folder as it was listed: what it is, and its size and modification time, which
// with its path say whether a grid made of it is still its grid.
struct TileFile
{
    enum class Kind { File, Folder, Other }; // Other: a FIFO, a socket, a device, a broken link

    QString path;
    QString name; // in the folder, for messages
    std::optional<Square> square; // the one its name gives
    Kind kind = Kind::File;
    qint64 size = 0;
    qint64 modifiedMs = 0;

    bool sameFile(const TileFile &other) const
    {
        return path == other.path && size == other.size && modifiedMs == other.modifiedMs;
    }
};

struct Box
{
    double west = 0;
    double east = 0;
    double south = 0;
    double north = 0;

    bool holds(double latitude, double longitude) const;
    bool meets(Square square) const;
};

// A grid file the decoder wrote, its header and size checked when it is opened. Every value read
// is checked again: anything not a height within the range reads as a void (NaN).
class GridFile
{
public:
    static std::unique_ptr<GridFile> open(const QString &path);

    const Grid::Layout &layout() const { return m_layout; }

    // The cells of the window, row by row; false when the file could not be read.
    bool read(int left, int top, int width, int height, double *heights);
    // Marks the grid as just used, for the cache to keep it longest.
    void touch();

private:
    GridFile() = default;

    QFile m_file;
    Grid::Layout m_layout;
    std::unique_ptr<float[]> m_row;
    int m_rowCells = 0;
};

// The cells' centres and the points a grid answers for: its square when the grid fits the square
// its name gives (an SRTM tile's cells run edge to edge of it; a Copernicus tile's stop a cell
// short of the east and south edges, whose cells are the next tiles' first ones), else the box of
// its cell centres.
struct Place
{
    Box centres;
    Box covers;
};

Place placeOf(const Grid::Layout &layout, const std::optional<Square> &square);

// One tile whose grid is at hand: from its west and north edges, `dx` and `dy` degrees a cell.
struct Tile
{
    TileFile file;
    std::unique_ptr<GridFile> grid;
    QString gridPath;
    double west = 0;
    double north = 0;
    double dx = 0;
    double dy = 0;
    int width = 0;
    int height = 0;
    Place place;
    std::uint64_t lastUse = 0;

    double column(double longitude) const { return (longitude - west) / dx - 0.5; }
    double row(double latitude) const { return (north - latitude) / dy - 0.5; }
    double cellLongitude(int column) const { return west + (column + 0.5) * dx; }
    double cellLatitude(int row) const { return north - (row + 0.5) * dy; }
};

std::unique_ptr<Tile> tileOf(TileFile file, std::unique_ptr<GridFile> grid, QString gridPath);

// The squares a point lies in: one, or two or four when it lies on their edges.
struct Squares
{
    std::array<Square, 4> items;
    int count = 0;
    const Square *begin() const { return items.data(); }
    const Square *end() const { return items.data() + count; }
};

Squares squaresAt(double latitude, double longitude);

// The cell before the coordinate (in cells from the first centre) and the coordinate's share of the
// way to the next; a coordinate on a centre takes that cell alone, and on the last centre it is the
// far end of the last pair of cells.
std::pair<int, double> splitCell(double coordinate, int cells);

} // namespace Platform
