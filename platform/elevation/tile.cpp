/*
 * Works with tiles once they are decoded. GridFile::open() checks a grid's header and exact size,
 * and read() fetches a window of cells with one pread per row, turning every value out of range
 * into NaN. placeOf() decides which ground a grid answers for, and tileOf() copies a grid's layout
 * into a Tile. squaresAt() and splitCell() find the squares and the pair of cells around a point,
 * with onEdgeDeg and onEdgeCells as the slack for points on an edge or a centre.
 */
#include "platform/elevation/tile.h"

#include <cmath>
#include <cstring>
#include <limits>

#include <QDateTime>

#include "numtext/quote.h"

#include <unistd.h>

namespace Platform {

QString plainText(const QString &text)
{
    return QString::fromStdString(NumText::outsideText(text.toStdString()));
}

QString quotedName(const QString &fileName)
{
    return QString::fromStdString(NumText::quoted(fileName.toStdString()));
}

bool Box::holds(double latitude, double longitude) const
{
    // Each edge gets onEdgeDeg of slack, so a point exactly on a border, or a rounding error off
    // it, counts as held.
    return longitude >= west - onEdgeDeg && longitude <= east + onEdgeDeg
        && latitude >= south - onEdgeDeg && latitude <= north + onEdgeDeg;
}

bool Box::meets(Square square) const
{
    // The square spans west to west + 1 and south to south + 1; the two overlap when both spans
    // overlap, so boxes that only touch along an edge also meet.
    return west <= square.west + 1 + onEdgeDeg && east >= square.west - onEdgeDeg
        && south <= square.south + 1 + onEdgeDeg && north >= square.south - onEdgeDeg;
}

std::unique_ptr<GridFile> GridFile::open(const QString &path)
{
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<GridFile> grid(new GridFile);
    grid->m_file.setFileName(path);
    // Cells are read with pread on the handle rather than through QFile, so QFile's own buffer
    // would only stand in the way.
    if (!grid->m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return nullptr;
    unsigned char header[Grid::headerBytes];
    if (grid->m_file.read(reinterpret_cast<char *>(header), sizeof header) != sizeof header)
        return nullptr;
    const std::optional<Grid::Layout> layout = Grid::readHeader(header, sizeof header);
    // The size must match exactly, so a truncated grid, or one with bytes after its cells, is
    // refused; returning drops the unique_ptr and closes the file.
    if (!layout || static_cast<quint64>(grid->m_file.size()) != Grid::fileBytes(*layout))
        return nullptr;
    grid->m_layout = *layout;
    return grid;
}

bool GridFile::read(int left, int top, int width, int height, double *heights)
{
    // The sums are taken in 64 bits so that left + width cannot overflow int. With a width of
    // 3601, left 3600 and width 2 give 3602 and are refused.
    if (left < 0 || top < 0 || width < 1 || height < 1
        || static_cast<std::uint64_t>(left) + static_cast<std::uint64_t>(width) > m_layout.width
        || static_cast<std::uint64_t>(top) + static_cast<std::uint64_t>(height) > m_layout.height) {
        return false;
    }
    // The row buffer only grows and is reused by later calls, so a GridFile keeps one buffer the
    // size of its widest window.
    if (m_rowCells < width) {
        m_row = std::make_unique<float[]>(static_cast<std::size_t>(width));
        m_rowCells = width;
    }
    const qint64 rowBytes = qint64 { width } * qint64 { Grid::cellBytes };
    for (int row = 0; row < height; ++row) {
        // For a grid 3601 cells wide, top 10, row 0 and left 5 give 48 + (10 * 3601 + 5) * 4 =
        // 144108.
        const qint64 at = qint64 { Grid::headerBytes }
            + ((qint64 { top } + row) * qint64 { m_layout.width } + left)
                * qint64 { Grid::cellBytes };
        // One call a row: the cells a profile needs are a few thousand rows of a few cells.
        const ssize_t got = pread(m_file.handle(), m_row.get(), static_cast<std::size_t>(rowBytes),
            static_cast<off_t>(at));
        // A short read or an error fails the whole window; the rows already copied stay in
        // heights.
        if (got != rowBytes)
            return false;
        for (int column = 0; column < width; ++column) {
            const double value = m_row[static_cast<std::size_t>(column)];
            *heights++ = Grid::isHeight(value) ? value : std::numeric_limits<double>::quiet_NaN();
        }
    }
    return true;
}

void GridFile::touch()
{
    m_file.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
}

Place placeOf(const Grid::Layout &layout, const std::optional<Square> &square)
{
    // Centres lie half a cell inside the outer edges. For an SRTM tile of square S24 W047, with dx
    // 1/3600, width 3601 and west -47 - dx/2, the first centre is -47 and the last is -46.
    const Box centres { layout.west + layout.dx / 2, layout.west + (layout.width - 0.5) * layout.dx,
        layout.north - (layout.height - 0.5) * layout.dy, layout.north - layout.dy / 2 };
    Place place { centres, centres };
    if (square) {
        const Box box { static_cast<double>(square->west), square->west + 1.0,
            static_cast<double>(square->south), square->south + 1.0 };
        // The grid fits its square when the first centres lie on its west and north edges, and the
        // last ones lie on the east and south edges or up to one cell short of them.
        if (std::abs(centres.west - box.west) <= onEdgeDeg
            && std::abs(centres.north - box.north) <= onEdgeDeg
            && centres.east <= box.east + onEdgeDeg
            && centres.east >= box.east - layout.dx - onEdgeDeg
            && centres.south >= box.south - onEdgeDeg
            && centres.south <= box.south + layout.dy + onEdgeDeg) {
            // Otherwise covers stays the box of centres set above.
            place.covers = box;
        }
    }
    return place;
}

std::unique_ptr<Tile> tileOf(TileFile file, std::unique_ptr<GridFile> grid, QString gridPath)
{
    auto tile = std::make_unique<Tile>();
    const Grid::Layout &layout = grid->layout();
    tile->west = layout.west;
    tile->north = layout.north;
    tile->dx = layout.dx;
    tile->dy = layout.dy;
    // A sane layout has at least 2 cells a side and at most 2^27 cells, so neither side exceeds
    // 2^26 and the casts to int keep their values.
    tile->width = static_cast<int>(layout.width);
    tile->height = static_cast<int>(layout.height);
    // This must come before file is moved out on the next line, since it reads file.square.
    tile->place = placeOf(layout, file.square);
    tile->file = std::move(file);
    tile->grid = std::move(grid);
    tile->gridPath = std::move(gridPath);
    return tile;
}

Squares squaresAt(double latitude, double longitude)
{
    // For 47.0 the fraction is 0, so both 47 and 46 are returned; for 46.9999999999 the floor is
    // 46 and 47 is added; for 46.5 only 46 is returned.
    const auto nearby = [](double degrees, std::array<int, 2> &found) {
        const int floor = static_cast<int>(std::floor(degrees));
        found[0] = floor;
        if (degrees - floor < onEdgeDeg) {
            found[1] = floor - 1;
            return 2;
        }
        if (floor + 1 - degrees < onEdgeDeg) {
            found[1] = floor + 1;
            return 2;
        }
        return 1;
    };
    std::array<int, 2> souths {};
    std::array<int, 2> wests {};
    const int southCount = nearby(latitude, souths);
    const int westCount = nearby(longitude, wests);
    Squares squares;
    // At most two souths by two wests, so the four items always suffice.
    for (int s = 0; s < southCount; ++s) {
        for (int w = 0; w < westCount; ++w)
            squares.items[static_cast<std::size_t>(squares.count++)] = { souths[s], wests[w] };
    }
    return squares;
}

std::pair<int, double> splitCell(double coordinate, int cells)
{
    // A coordinate within onEdgeCells of a centre snaps onto it: 4.0000001 becomes 4 and gives (4,
    // 0).
    const double nearest = std::round(coordinate);
    if (std::abs(coordinate - nearest) < onEdgeCells)
        coordinate = nearest;
    double before = std::floor(coordinate);
    // On the last centre the pair moves back one cell: with 10 cells, 9 gives (8, 1), while 2.3
    // gives (2, 0.3). This needs at least 2 cells, and the result stays within the grid only for
    // coordinates from 0 to cells - 1.
    if (coordinate == cells - 1)
        before = cells - 2;
    return { static_cast<int>(before), coordinate - before };
}

} // namespace Platform
