// lumo_tiles, the tile decoder: the one program of lumo that opens a tile with GDAL. The elevation
// reader starts it for each tile to decode (and once for the GeoTIFFs of a folder whose place it
// needs), under limits of memory, CPU time and file size, and reads only its answers (answer.h)
// and the plain grids it writes (grid.h). A crafted tile can make it fail, or exhaust its limits,
// and the reader names the file; it cannot reach the window.
//
// Only the tile itself is read: no side file (.aux.xml, world files, masks, overviews), whatever
// the folder holds, and no GDAL setting from the environment. Rasters larger than the grid takes,
// or stored in blocks too large to decode safely, are refused from their header.
#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/elevation/answer.h"
#include "platform/elevation/grid.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <cpl_vsi.h>
#include <fcntl.h>
#include <gdal.h>
#include <gdal_frmts.h>
#include <ogr_srs_api.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Platform::Grid::Answer;
using Platform::Grid::Layout;
using Platform::Grid::Refusal;
using Platform::Grid::Refused;

// GDAL's block cache; the decoder reads a block row at a time and needs no more.
constexpr GIntBig gdalCacheBytes = GIntBig { 64 } << 20;

void setUpGdal()
{
    // Settings given here win over the environment's.
    static const std::array<std::pair<const char *, const char *>, 7> settings { {
        { "GDAL_PAM_ENABLED", "NO" }, // no .aux.xml read (nor written)
        { "GDAL_DISABLE_READDIR_ON_OPEN", "EMPTY_DIR" }, // the folder holds no side file
        { "GDAL_GEOREF_SOURCES", "INTERNAL" }, // no world file nor .tab
        { "GTIFF_POINT_GEO_IGNORE", "NO" },
        { "CPL_DEBUG", "OFF" },
        { "GDAL_NUM_THREADS", "1" },
        { "CPL_VSIL_CURL_ALLOWED_EXTENSIONS", "none" },
    } };
    for (const auto &[key, value] : settings)
        CPLSetConfigOption(key, value);
    CPLPushErrorHandler(CPLQuietErrorHandler);
    GDALRegister_GTiff();
    GDALRegister_SRTMHGT();
    GDALSetCacheMax64(gdalCacheBytes);
}

Refused refused(Refusal why, std::string detail = {})
{
    return { why, std::move(detail) };
}

// GDAL's last error, the file's path in it shortened to its name: the reader names the file and
// its folder already, and quotes only the start of the reason.
Refused withGdalCause(Refusal why, const std::string &path)
{
    std::string cause = CPLGetLastErrorMsg();
    const std::string name = path.substr(path.find_last_of('/') + 1);
    for (const std::string &written : { "/vsizip/" + path, path }) {
        for (std::size_t at = cause.find(written); at != std::string::npos;
             at = cause.find(written, at + name.size())) {
            cause.replace(at, written.size(), name);
        }
    }
    return refused(why, cause);
}

std::string figures(long long a, long long b)
{
    return std::to_string(a) + ' ' + std::to_string(b);
}

bool endsWith(std::string_view text, std::string_view end)
{
    if (text.size() < end.size())
        return false;
    return std::equal(end.rbegin(), end.rend(), text.rbegin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a))
            == std::tolower(static_cast<unsigned char>(b));
    });
}

// What GDAL opens for the file: a NASADEM zip's .hgt inside it (an SRTM ".hgt.zip" GDAL opens by
// its own name).
std::string gdalPath(const std::string &path)
{
    if (!endsWith(path, ".zip") || endsWith(path, ".hgt.zip"))
        return path;
    const std::string zip = "/vsizip/" + path;
    std::string inside;
    char **entries = VSIReadDir(zip.c_str());
    for (char **entry = entries; entry && *entry; ++entry) {
        if (endsWith(*entry, ".hgt")) {
            inside = zip + '/' + *entry;
            break;
        }
    }
    CSLDestroy(entries);
    return inside.empty() ? path : inside;
}

// Whether the path is a regular file, seen without waiting on a FIFO or a device.
std::optional<Refused> notAFile(const std::string &path)
{
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        if (errno == ENOENT)
            return refused(Refusal::Gone);
        return refused(Refusal::Unreadable, std::strerror(errno));
    }
    struct stat status
    {
    };
    const bool known = fstat(descriptor, &status) == 0;
    close(descriptor);
    if (!known)
        return refused(Refusal::Unreadable, std::strerror(errno));
    if (S_ISDIR(status.st_mode))
        return refused(Refusal::Folder);
    if (!S_ISREG(status.st_mode))
        return refused(Refusal::Special);
    return std::nullopt;
}

struct DatasetClose
{
    void operator()(GDALDatasetH dataset) const { GDALClose(dataset); }
};
using Dataset = std::unique_ptr<void, DatasetClose>;

struct Opened
{
    Dataset dataset;
    GDALRasterBandH band = nullptr;
    Layout layout;
};

// The tile opened and checked from its header alone: nothing of its cells is decoded yet.
std::variant<Opened, Refused> openTile(const std::string &path)
{
    // A path GDAL would take for one of its virtual file systems (the network among them) is not
    // a file of the folder.
    if (path.empty() || path.front() != '/' || path.rfind("/vsi", 0) == 0)
        return refused(Refusal::Gone);
    if (auto problem = notAFile(path))
        return *problem;

    static const char *const drivers[] = { "SRTMHGT", "GTiff", nullptr };
    static const char *const noSideFiles[] = { "", nullptr };
    CPLErrorReset();
    Opened tile;
    tile.dataset.reset(GDALOpenEx(gdalPath(path).c_str(),
        GDAL_OF_RASTER | GDAL_OF_READONLY | GDAL_OF_VERBOSE_ERROR, drivers, nullptr, noSideFiles));
    if (!tile.dataset)
        return withGdalCause(Refusal::Unreadable, path);
    GDALDatasetH dataset = tile.dataset.get();

    const int bands = GDALGetRasterCount(dataset);
    if (bands < 1)
        return refused(Refusal::Unreadable, "no band");
    if (bands > 1)
        return refused(Refusal::Bands, std::to_string(bands));
    tile.band = GDALGetRasterBand(dataset, 1);
    if (GDALDataTypeIsComplex(GDALGetRasterDataType(tile.band)))
        return refused(Refusal::CellType);

    const long long width = GDALGetRasterXSize(dataset);
    const long long height = GDALGetRasterYSize(dataset);
    if (width < Platform::Grid::fewestCellsASide || height < Platform::Grid::fewestCellsASide)
        return refused(Refusal::NoPlace, figures(width, height));
    if (static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height)
        > Platform::Grid::largestCells) {
        return refused(Refusal::TooLarge, figures(width, height));
    }
    int blockWidth = 0;
    int blockHeight = 0;
    GDALGetBlockSize(tile.band, &blockWidth, &blockHeight);
    const unsigned long long blockBytes = static_cast<unsigned long long>(std::max(blockWidth, 1))
        * static_cast<unsigned long long>(std::max(blockHeight, 1))
        * static_cast<unsigned long long>(
            std::max(GDALGetDataTypeSizeBytes(GDALGetRasterDataType(tile.band)), 1));
    if (blockBytes > Platform::Grid::largestBlockBytes)
        return refused(Refusal::Blocks, figures(blockWidth, blockHeight));

    std::array<double, 6> transform {};
    if (GDALGetGeoTransform(dataset, transform.data()) != CE_None || transform[2] != 0
        || transform[4] != 0) {
        return refused(Refusal::NoPlace);
    }
    if (OGRSpatialReferenceH reference = GDALGetSpatialRef(dataset);
        reference && !OSRIsGeographic(reference)) {
        return refused(Refusal::NotLatLon);
    }
    tile.layout = { static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
        transform[0], transform[3], transform[1], -transform[5] };
    if (!Platform::Grid::isSane(tile.layout))
        return refused(Refusal::NoPlace);
    return tile;
}

// Writes the whole buffer, or says why it could not.
bool writeAll(int descriptor, const void *data, std::size_t bytes)
{
    const auto *at = static_cast<const unsigned char *>(data);
    while (bytes > 0) {
        const ssize_t written = write(descriptor, at, bytes);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        at += written;
        bytes -= static_cast<std::size_t>(written);
    }
    return true;
}

// The tile's cells, checked one by one, into a grid file it creates: a block row of the tile at a
// time, so that the decoder holds no more of it than GDAL's cache and one row of blocks.
Answer writeGrid(const std::string &path, const std::string &out)
{
    auto opened = openTile(path);
    if (auto *problem = std::get_if<Refused>(&opened))
        return *problem;
    Opened &tile = std::get<Opened>(opened);
    const Layout &layout = tile.layout;

    const int descriptor =
        open(out.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return refused(Refusal::WriteError, std::strerror(errno));
    int hasNoData = 0;
    const double noData = GDALGetRasterNoDataValue(tile.band, &hasNoData);
    int blockWidth = 0;
    int blockHeight = 0;
    GDALGetBlockSize(tile.band, &blockWidth, &blockHeight);
    // Rows of blocks, but no more than 16 MiB of doubles at once.
    const std::size_t width = layout.width;
    const std::size_t rowsAtOnce =
        std::clamp<std::size_t>(static_cast<std::size_t>(std::max(blockHeight, 1)), 1,
            std::max<std::size_t>(1, (std::size_t { 16 } << 20) / (width * sizeof(double))));
    std::vector<double> values(rowsAtOnce * width);
    std::vector<float> heights(rowsAtOnce * width);

    const auto failed = [&](Refused problem) {
        close(descriptor);
        return problem;
    };
    const auto header = Platform::Grid::header(layout);
    if (!writeAll(descriptor, header.data(), header.size()))
        return failed(refused(Refusal::WriteError, std::strerror(errno)));
    for (std::size_t row = 0; row < layout.height; row += rowsAtOnce) {
        const std::size_t rows = std::min<std::size_t>(rowsAtOnce, layout.height - row);
        CPLErrorReset();
        if (GDALRasterIO(tile.band, GF_Read, 0, static_cast<int>(row), static_cast<int>(width),
                static_cast<int>(rows), values.data(), static_cast<int>(width),
                static_cast<int>(rows), GDT_Float64, 0, 0)
            != CE_None) {
            return failed(withGdalCause(Refusal::ReadError, path));
        }
        for (std::size_t k = 0; k < rows * width; ++k) {
            const double value = values[k];
            heights[k] = Platform::Grid::isHeight(value) && !(hasNoData && value == noData)
                ? static_cast<float>(value)
                : std::numeric_limits<float>::quiet_NaN();
        }
        if (!writeAll(descriptor, heights.data(), rows * width * sizeof(float)))
            return failed(refused(Refusal::WriteError, std::strerror(errno)));
    }
    // The reader keeps the grid from one session to the next: it is on the disk before it is
    // answered for.
    if (fdatasync(descriptor) != 0)
        return failed(refused(Refusal::WriteError, std::strerror(errno)));
    if (close(descriptor) != 0)
        return refused(Refusal::WriteError, std::strerror(errno));
    return layout;
}

Answer describe(const std::string &path)
{
    auto opened = openTile(path);
    if (auto *problem = std::get_if<Refused>(&opened))
        return *problem;
    return std::get<Opened>(opened).layout;
}

void answer(const Answer &what)
{
    const std::string line = Platform::Grid::answerLine(what);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    // A grid larger than the file size the reader allows fails to write, rather than ending the
    // decoder with no answer.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    if (arguments.size() == 3 && arguments[0] == "grid") {
        setUpGdal();
        answer(writeGrid(arguments[1], arguments[2]));
        return 0;
    }
    if (arguments.size() >= 2 && arguments[0] == "describe") {
        setUpGdal();
        for (std::size_t k = 1; k < arguments.size(); ++k)
            answer(describe(arguments[k]));
        return 0;
    }
    std::fprintf(stderr,
        "lumo_tiles describe <tile>...\nlumo_tiles grid <tile> <grid>\n"
        "Turns elevation tiles into lumo's plain grids of checked heights.\n");
    return 2;
}
