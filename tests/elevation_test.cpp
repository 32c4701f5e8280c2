#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/elevation.h"
#include "tests/support/geotiff.h"
#include "tests/support/printers.h"
#include "tests/support/rows.h"
#include "tests/support/tiles.h"

#include <cpl_vsi.h>
#include <sys/stat.h>
#include <unistd.h>

// The elevation model read through its module, as the page reads it, from tiles each test writes:
// SRTM tiles as the raw big-endian 16-bit grid they are (3", 1201 x 1201 cells), GeoTIFFs with
// GDAL laid out as Copernicus lays them out (here 10" cells, 360 x 360 to the degree), and files
// no tile should be. Each tile goes through the real decoder, a child process, into a cache folder
// of the test's own, unless the test gives the reader a stand-in decoder that misbehaves on cue.
namespace {

using Platform::GroundFailure;
using Platform::GroundPoint;
using TestRows::PrintTo;

constexpr double voidCell = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// Heights on a plane tilted east and north: 1 and 2 m a cell of a 3" tile (1/1200 degree), whole
// metres there, and within 0 to 7200 m over the 2 x 2 tiles a test writes, all heights the reader
// takes. A grid read upside down or a cell off by one misses it by a metre or more; the grids hold
// 32-bit floats, which keep a 10" tile's thirds of a metre to a few tenths of a millimetre.
struct Plane
{
    double south = 0;
    double west = 0;
    double at(double latitude, double longitude) const
    {
        return 1200 * (longitude - west) + 2400 * (latitude - south);
    }
    double at(const GroundPoint &point) const { return at(point.latitudeDeg, point.longitudeDeg); }
};

constexpr double tolerance = 1e-3;

// A level tile, written at once: a 1" tile has 13 million cells.
void writeLevelHgt(const QString &path, qint16 height, int cellsPerDegree)
{
    const qsizetype cells = qsizetype { cellsPerDegree + 1 } * (cellsPerDegree + 1);
    const char bigEndian[] = { static_cast<char>(height >> 8), static_cast<char>(height & 0xff) };
    writeFile(path, QByteArray(bigEndian, 2).repeated(cells));
}

// The same bytes inside a zip, as a tile is downloaded.
void writeZipped(const QString &zip, const QString &inside, const QByteArray &bytes)
{
    VSILFILE *zipped =
        VSIFOpenL(("/vsizip/" + QFile::encodeName(zip) + '/' + inside.toUtf8()).constData(), "wb");
    ASSERT_NE(zipped, nullptr);
    EXPECT_EQ(VSIFWriteL(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), zipped),
        static_cast<std::size_t>(bytes.size()));
    EXPECT_EQ(VSIFCloseL(zipped), 0);
}

QByteArray hgtBytes(int south, int west, const Ground &ground)
{
    QTemporaryDir scratch;
    const QString raw = scratch.filePath(hgtName(south, west));
    writeHgt(raw, south, west, ground);
    QFile file(raw);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

enum class Format { Hgt, Copernicus };

void writeTile(const QString &folder, Format format, int south, int west, const Ground &ground)
{
    if (format == Format::Hgt)
        writeHgt(folder + u'/' + hgtName(south, west), south, west, ground);
    else
        writeGeoTiff(
            folder + u'/' + copernicusName(south, west), copernicusLayout(south, west), ground);
}

Ground planeOver(int south, int west)
{
    const Plane plane { double(south), double(west) };
    return [plane](double lat, double lon) { return plane.at(lat, lon); };
}

std::vector<GroundPoint> line(GroundPoint from, GroundPoint to, int points)
{
    std::vector<GroundPoint> along;
    for (int k = 0; k < points; ++k) {
        const double share = double(k) / (points - 1);
        along.push_back({ from.latitudeDeg + share * (to.latitudeDeg - from.latitudeDeg),
            from.longitudeDeg + share * (to.longitudeDeg - from.longitudeDeg) });
    }
    return along;
}

std::vector<double> heightsOrFail(
    Platform::ElevationModel &model, const std::vector<GroundPoint> &points)
{
    auto answer = model.heights(points);
    if (const auto *failure = std::get_if<GroundFailure>(&answer)) {
        ADD_FAILURE() << failure->message.toStdString();
        return {};
    }
    return std::get<std::vector<double>>(answer);
}

GroundFailure failureOf(std::variant<std::vector<double>, GroundFailure> answer)
{
    if (const auto *failure = std::get_if<GroundFailure>(&answer))
        return *failure;
    ADD_FAILURE() << "heights where a failure was due";
    return {};
}

// The processes this one started that have not been waited for, dead or alive.
std::vector<pid_t> childrenOfThisProcess()
{
    std::vector<pid_t> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid …", the name possibly holding spaces and parentheses.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toInt() == getpid())
            children.push_back(pid);
    }
    return children;
}

bool processIsGone(pid_t pid)
{
    return kill(pid, 0) != 0 && errno == ESRCH;
}

class Tiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(cache.isValid());
    }
    QString path(const QString &name) const { return folder.filePath(name); }
    Platform::ElevationReaderSetup setup() const
    {
        Platform::ElevationReaderSetup own;
        own.cacheFolder = cache.path();
        return own;
    }
    std::unique_ptr<Platform::ElevationModel> open() const
    {
        return Platform::openElevationModel(folder.path(), setup());
    }
    QStringList cached(const QString &pattern) const
    {
        return QDir(cache.path()).entryList({ pattern }, QDir::Files | QDir::Hidden);
    }

    QTemporaryDir folder;
    QTemporaryDir cache;
};

// Four tiles around a corner where they meet, and a path across it: the heights are the plane's
// along the path, on each tile's edges and on the corner. In the Copernicus rows, the points within
// a cell of a tile's east or south edge take their cells from the next tile.
struct Crossing
{
    const char *name;
    Format format;
    int south; // of the south-west tile
    int west;
};

class AcrossTiles : public Tiles, public ::testing::WithParamInterface<Crossing>
{
};

TEST_P(AcrossTiles, TheHeightsAreTheGroundsAlongThePath)
{
    const Crossing &row = GetParam();
    const Plane plane { double(row.south), double(row.west) };
    for (int south = row.south; south <= row.south + 1; ++south) {
        for (int west = row.west; west <= row.west + 1; ++west)
            writeTile(folder.path(), row.format, south, west, planeOver(row.south, row.west));
    }
    const double cornerLatitude = row.south + 1;
    const double cornerLongitude = row.west + 1;
    std::vector<GroundPoint> points = line({ cornerLatitude - 0.011, cornerLongitude - 0.013 },
        { cornerLatitude + 0.012, cornerLongitude + 0.009 }, 400);
    const GroundPoint exact[] = {
        { cornerLatitude, cornerLongitude },
        { cornerLatitude - 0.25, cornerLongitude }, // on the meridian between two tiles
        { cornerLatitude, cornerLongitude + 0.25 }, // on the parallel
        { cornerLatitude - 0.0001, cornerLongitude - 0.0001 }, // within the last cells before both
        { row.south + 0.5, row.west + 0.5 },
        { row.south + 1.75, row.west + 1.75 },
    };
    points.insert(points.end(), std::begin(exact), std::end(exact));

    auto model = open();
    const std::vector<double> heights = heightsOrFail(*model, points);
    ASSERT_EQ(heights.size(), points.size());
    for (std::size_t k = 0; k < points.size(); ++k) {
        EXPECT_NEAR(heights[k], plane.at(points[k]), tolerance)
            << "at " << points[k].latitudeDeg << ", " << points[k].longitudeDeg;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, AcrossTiles,
    ::testing::Values(Crossing { "hgtSouthWest", Format::Hgt, -24, -47 },
        Crossing { "hgtNorthEast", Format::Hgt, 46, 6 },
        Crossing { "copernicusSouthWest", Format::Copernicus, -24, -47 },
        Crossing { "copernicusNorthEast", Format::Copernicus, 46, 6 },
        Crossing { "hgtAcrossTheEquatorAndGreenwich", Format::Hgt, -1, -1 }),
    RowName());

// Where two Copernicus tiles of different spacing meet, the point takes the real cells around
// it: along each row (or column) at its own tile's spacing, then across the seam. GLO-30's columns
// widen with the latitude (1" below 50° N, 1.5" to 60°, 2" to 70°, 3" to 80°, 5" to 85°, 10"
// above); here at a tenth of its cells. The last row is a GLO-90 tile (3") east of a GLO-30 one.
struct SeamRow
{
    const char *name;
    int south; // of the tile below, or of both
    int columnsBelow; // a degree, of the tile below (or west)
    int columnsAbove; // of the tile above (or east)
    bool eastWest = false;
};

class Seam : public Tiles, public ::testing::WithParamInterface<SeamRow>
{
};

TEST_P(Seam, IsBilinearFromTheRealCellsAroundThePoint)
{
    const SeamRow &row = GetParam();
    // Heights no plane would give, so that a cell taken for another shows.
    const Ground ground = [](double lat, double lon) {
        return 2000 + 700 * std::sin(lon * 937) + 500 * std::cos(lat * 611);
    };
    const auto stored = [&](double lat, double lon) {
        return double(static_cast<float>(ground(lat, lon)));
    };
    const auto lerp = [](double a, double b, double share) { return a + share * (b - a); };
    const int west = 6;
    double expected = 0;
    GroundPoint point;
    if (!row.eastWest) {
        // The tile above's last row is 10" above the seam; the row on the seam is the tile below's
        // first.
        writeGeoTiff(path(copernicusName(row.south, west)),
            copernicusLayout(row.south, west, row.columnsBelow), ground);
        writeGeoTiff(path(copernicusName(row.south + 1, west)),
            copernicusLayout(row.south + 1, west, row.columnsAbove), ground);
        const double seam = row.south + 1;
        point = { seam + 0.3 / 360, west + 0.4321 };
        const auto alongRow = [&](double lat, int columns) {
            const double at = (point.longitudeDeg - west) * columns;
            const double first = std::floor(at);
            return lerp(stored(lat, west + first / columns),
                stored(lat, west + (first + 1) / columns), at - first);
        };
        expected = lerp(
            alongRow(seam, row.columnsBelow), alongRow(seam + 1.0 / 360, row.columnsAbove), 0.3);
    } else {
        // The west tile's last column is 10" short of the seam; the column on the seam is the
        // east tile's first, whose rows are 30" apart.
        writeGeoTiff(
            path(copernicusName(row.south, west)), copernicusLayout(row.south, west), ground);
        GeoTiff coarse { row.south + 1.0, west + 1.0, 120, 120, 120, 120, {} };
        writeGeoTiff(path(copernicusName(row.south, west + 1)), coarse, ground);
        const double seam = west + 1;
        point = { row.south + 0.4321, seam - 0.6 / 360 };
        const auto alongColumn = [&](double lon, int rows) {
            const double at = (row.south + 1 - point.latitudeDeg) * rows;
            const double first = std::floor(at);
            return lerp(stored(row.south + 1 - first / rows, lon),
                stored(row.south + 1 - (first + 1) / rows, lon), at - first);
        };
        expected = lerp(alongColumn(seam - 1.0 / 360, 360), alongColumn(seam, 120), 0.4);
    }
    auto model = open();
    const std::vector<double> heights = heightsOrFail(*model, { point });
    ASSERT_EQ(heights.size(), 1u);
    EXPECT_NEAR(heights[0], expected, tolerance);
}

INSTANTIATE_TEST_SUITE_P(Rows, Seam,
    ::testing::Values(SeamRow { "at50North", 49, 360, 240 }, SeamRow { "at60North", 59, 240, 180 },
        SeamRow { "at70North", 69, 180, 120 }, SeamRow { "at80North", 79, 120, 72 },
        SeamRow { "at85North", 84, 72, 36 }, SeamRow { "glo90EastOfGlo30", 46, 360, 120, true }),
    RowName());

// The files the folder may hold for the square S24W047, each found by its name or, for a GeoTIFF
// of another name, by its extent.
struct Naming
{
    const char *name;
    const char *fileName;
    enum { Hgt, Zip, Copernicus, Extent } kind;
    const char *inside = ""; // the zip's tile
};

class NamedTile : public Tiles, public ::testing::WithParamInterface<Naming>
{
};

TEST_P(NamedTile, IsFoundForItsSquare)
{
    const Naming &row = GetParam();
    const Plane plane { -24, -47 };
    const Ground ground = planeOver(-24, -47);
    const QString file = path(QString::fromUtf8(row.fileName));
    switch (row.kind) {
    case Naming::Hgt:
        writeHgt(file, -24, -47, ground);
        break;
    case Naming::Zip:
        writeZipped(file, QString::fromUtf8(row.inside), hgtBytes(-24, -47, ground));
        break;
    case Naming::Copernicus:
        writeGeoTiff(file, copernicusLayout(-24, -47), ground);
        break;
    case Naming::Extent: // two squares wide, from S25 to S23
        writeGeoTiff(file, { -23.0, -47.0, 721, 721, 360, 360, {} }, ground);
        break;
    }
    const std::vector<GroundPoint> points { { -23.9, -46.95 }, { -23.51234, -46.48765 },
        { -23.05, -46.1 } };
    auto model = open();
    const std::vector<double> heights = heightsOrFail(*model, points);
    ASSERT_EQ(heights.size(), points.size());
    for (std::size_t k = 0; k < points.size(); ++k)
        EXPECT_NEAR(heights[k], plane.at(points[k]), tolerance) << k;
}

INSTANTIATE_TEST_SUITE_P(Rows, NamedTile,
    ::testing::Values(Naming { "hgt", "S24W047.hgt", Naming::Hgt },
        Naming { "hgtInCapitals", "S24W047.HGT", Naming::Hgt },
        Naming { "hgtInSmallLetters", "s24w047.hgt", Naming::Hgt },
        Naming { "hgtZip", "S24W047.SRTMGL3.hgt.zip", Naming::Zip, "S24W047.hgt" },
        Naming { "nasademZip", "NASADEM_HGT_s24w047.zip", Naming::Zip, "s24w047.hgt" },
        Naming { "copernicus", "Copernicus_DSM_COG_10_S24_00_W047_00_DEM.tif", Naming::Copernicus },
        Naming { "geoTiffByItsExtent", "serra do mar.tif", Naming::Extent }),
    RowName());

// A cell that holds no height the ground can have is a void: no height, the tile named. Voids
// as the formats mark them, and values no ground has: infinities, NaN, heights beyond -500 to
// 9000 m.
struct VoidRow
{
    const char *name;
    Format format;
    double value; // of the cell centred on (-23.5, -46.5)
    std::optional<double> noData = {};
};

class Voids : public Tiles, public ::testing::WithParamInterface<VoidRow>
{
};

TEST_P(Voids, AreNamedAndNeverHeights)
{
    const VoidRow &row = GetParam();
    const Plane plane { -24, -47 };
    const Ground ground = [&](double lat, double lon) {
        return std::abs(lat + 23.5) < 1e-9 && std::abs(lon + 46.5) < 1e-9 ? row.value
                                                                          : plane.at(lat, lon);
    };
    const QString name = row.format == Format::Hgt ? hgtName(-24, -47) : copernicusName(-24, -47);
    if (row.format == Format::Hgt) {
        writeHgt(path(name), -24, -47, ground);
    } else {
        GeoTiff layout = copernicusLayout(-24, -47);
        layout.noData = row.noData;
        writeGeoTiff(path(name), layout, ground);
    }
    auto model = open();
    const GroundFailure failure =
        failureOf(model->heights({ { -23.9, -46.9 }, { -23.5001, -46.4999 } }));
    EXPECT_EQ(failure.message,
        QStringLiteral(
            "Um ponto do caminho cai num vazio de \"%1\" em %2: o modelo não tem a altura do "
            "chão ali.")
            .arg(name, folder.path()));
    EXPECT_EQ(failure.point, 1u);

    // A point on the centre of the next cell needs none of the void's.
    const double nextCell = row.format == Format::Hgt ? 1.0 / 1200 : 1.0 / 360;
    const GroundPoint beside { -23.5, -46.5 + nextCell };
    const std::vector<double> heights = heightsOrFail(*model, { beside });
    ASSERT_EQ(heights.size(), 1u);
    EXPECT_NEAR(heights[0], plane.at(beside), tolerance);
}

INSTANTIATE_TEST_SUITE_P(Rows, Voids,
    ::testing::Values(VoidRow { "hgtMinus32768", Format::Hgt, voidCell },
        VoidRow { "hgt32767", Format::Hgt, 32767 },
        VoidRow { "hgtMinus32000", Format::Hgt, -32000 }, VoidRow { "hgt9001", Format::Hgt, 9001 },
        VoidRow { "hgtMinus501", Format::Hgt, -501 },
        VoidRow { "geoTiffNoDataValue", Format::Copernicus, -32767, -32767 },
        VoidRow { "geoTiffNotANumber", Format::Copernicus, voidCell },
        VoidRow { "geoTiffPlusInfinity", Format::Copernicus, infinity },
        VoidRow { "geoTiffMinusInfinity", Format::Copernicus, -infinity },
        VoidRow { "geoTiff1e30", Format::Copernicus, 1e30 },
        VoidRow { "geoTiffJustAbove9000", Format::Copernicus, 9000.01 },
        VoidRow { "geoTiffJustBelowMinus500", Format::Copernicus, -500.01 }),
    RowName());

TEST_F(Tiles, TheEdgesOfTheRangeAreHeights)
{
    writeGeoTiff(path(copernicusName(-24, -47)), copernicusLayout(-24, -47),
        [](double, double) { return 9000.0; });
    writeLevelHgt(path(hgtName(-24, -46)), -500, 1200);
    auto model = open();
    const std::vector<double> heights =
        heightsOrFail(*model, { { -23.5, -46.5 }, { -23.5, -45.5 } });
    EXPECT_EQ(heights, (std::vector<double> { 9000, -500 }));
}

// A tile of random bytes has cells of any value: whatever comes out is a height the ground can
// have, or the void it falls on.
TEST_F(Tiles, RandomBytesGiveHeightsOnlyWithinTheRange)
{
    std::mt19937 random(25);
    QByteArray bytes(1201 * 1201 * 2, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = static_cast<char>(random() & 0xff);
    writeFile(path(hgtName(-24, -47)), bytes);
    std::uniform_int_distribution<std::uint32_t> anyBits;
    writeGeoTiff(path(copernicusName(-24, -46)), copernicusLayout(-24, -46), [&](double, double) {
        const std::uint32_t bits = anyBits(random);
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return double(value);
    });
    auto model = open();
    int heightsSeen = 0;
    int voidsSeen = 0;
    for (const GroundPoint &point : line({ -23.95, -46.95 }, { -23.05, -45.05 }, 300)) {
        const auto answer = model->heights({ point });
        if (const auto *failure = std::get_if<GroundFailure>(&answer)) {
            EXPECT_TRUE(failure->message.startsWith(QStringLiteral("Um ponto do caminho cai num "
                                                                   "vazio de")))
                << failure->message.toStdString();
            ++voidsSeen;
            continue;
        }
        const double height = std::get<std::vector<double>>(answer).front();
        EXPECT_TRUE(height >= -500 && height <= 9000) << height;
        ++heightsSeen;
    }
    EXPECT_GT(voidsSeen, 0);
}

// A point no tile answers for names the SRTM tile it needs, and where it was looked for; the
// failure is about the first such point.
struct MissingRow
{
    const char *name;
    Format format;
    std::vector<GroundPoint> points;
    const char *message; // %1: the folder
    std::size_t point;
};

class MissingTiles : public Tiles, public ::testing::WithParamInterface<MissingRow>
{
};

TEST_P(MissingTiles, AreNamedInTheSrtmForm)
{
    const MissingRow &row = GetParam();
    writeTile(folder.path(), row.format, -24, -47, [](double, double) { return 800.0; });
    writeTile(folder.path(), row.format, 46, 6, [](double, double) { return 300.0; });
    auto model = open();
    const GroundFailure failure = failureOf(model->heights(row.points));
    EXPECT_EQ(failure.message, QString::fromUtf8(row.message).arg(folder.path()));
    EXPECT_EQ(failure.point, row.point);
}

INSTANTIATE_TEST_SUITE_P(Rows, MissingTiles,
    ::testing::Values(MissingRow { "eastOfTheTile", Format::Hgt,
                          { { -23.5, -46.6 }, { -23.5, -46.2 }, { -23.5, -45.8 } },
                          "Falta S24W046.hgt em %1.", 2 },
        MissingRow { "northOfTheTile", Format::Hgt, { { -23.5, -46.5 }, { -22.9, -46.5 } },
            "Falta S23W047.hgt em %1.", 1 },
        MissingRow { "westAndSouthInTheSouth", Format::Hgt, { { -24.5, -47.5 }, { -23.5, -46.5 } },
            "Falta S25W048.hgt em %1.", 0 },
        MissingRow { "twoTiles", Format::Hgt, line({ -23.5, -46.5 }, { -22.5, -45.3 }, 100),
            "Faltam S24W046.hgt e S23W046.hgt em %1.", 42 },
        MissingRow { "manyTiles", Format::Hgt, line({ -23.5, -46.5 }, { -23.5, -41.5 }, 100),
            "Faltam S24W046.hgt, S24W045.hgt, S24W044.hgt, S24W043.hgt e mais 1 em %1.", 10 },
        MissingRow { "northEast", Format::Hgt, { { 46.5, 7.5 } }, "Falta N46E007.hgt em %1.", 0 },
        // Within the last cell before the tile's east edge: its other two cells are the next
        // tile's.
        MissingRow { "copernicusLastCells", Format::Copernicus, { { 46.5, 6.5 }, { 46.5, 6.9995 } },
            "Falta N46E007.hgt em %1.", 1 },
        MissingRow { "copernicusLastRows", Format::Copernicus, { { -23.9995, -46.5 } },
            "Falta S25W047.hgt em %1.", 0 }),
    RowName());

TEST_F(Tiles, AFolderThatIsGoneIsNamed)
{
    auto model = Platform::openElevationModel(path(QStringLiteral("srtm")), setup());
    const GroundFailure failure = failureOf(model->heights({ { -23.5, -46.5 } }));
    EXPECT_EQ(failure.message,
        QStringLiteral("A pasta %1 não existe.").arg(path(QStringLiteral("srtm"))));
}

// Something is there by the missing tile's name, and is no tile for the square: the message says
// what is wrong with it, never that the tile is missing.
struct NamedLikeRow
{
    const char *name;
    std::function<void(const QString &folder)> write;
    const char *message; // %1: the folder
};

class NamedLikeTheTile : public Tiles, public ::testing::WithParamInterface<NamedLikeRow>
{
};

TEST_P(NamedLikeTheTile, SaysWhatIsWrongWithIt)
{
    GetParam().write(folder.path());
    auto model = open();
    const QString expected = QString::fromUtf8(GetParam().message).arg(folder.path());
    const GroundFailure failure = failureOf(model->heights({ { -23.9, -46.9 }, { -23.5, -46.5 } }));
    EXPECT_EQ(failure.message, expected);
    EXPECT_EQ(failure.point, 0u);
    const auto size = model->cellSizeM({ -23.5, -46.5 });
    ASSERT_TRUE(std::holds_alternative<GroundFailure>(size));
    EXPECT_EQ(std::get<GroundFailure>(size).message, expected);
    EXPECT_TRUE(childrenOfThisProcess().empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, NamedLikeTheTile,
    ::testing::Values(
        NamedLikeRow { "aFolder",
            [](const QString &folder) { QDir(folder).mkdir(QStringLiteral("S24W047.hgt")); },
            "\"S24W047.hgt\" em %1 é uma pasta, não um arquivo de modelo de elevação." },
        NamedLikeRow { "aFifo",
            [](const QString &folder) {
                ASSERT_EQ(
                    mkfifo(QFile::encodeName(folder + QStringLiteral("/S24W047.hgt")).constData(),
                        0600),
                    0);
            },
            "\"S24W047.hgt\" em %1 não é um arquivo comum, e não pode ser lido como modelo de "
            "elevação." },
        NamedLikeRow { "aLinkToNothing",
            [](const QString &folder) {
                ASSERT_TRUE(QFile::link(
                    folder + QStringLiteral("/gone.hgt"), folder + QStringLiteral("/S24W047.hgt")));
            },
            "\"S24W047.hgt\" em %1 não é um arquivo comum, e não pode ser lido como modelo de "
            "elevação." },
        NamedLikeRow { "aTileOfElsewhere",
            [](const QString &folder) {
                writeGeoTiff(folder + u'/' + copernicusName(-24, -47), copernicusLayout(10, 10),
                    [](double, double) { return 100.0; });
            },
            "O arquivo \"Copernicus_DSM_COG_10_S24_00_W047_00_DEM.tif\" em %1 tem o nome do tile "
            "S24W047, mas suas células estão em outro lugar." }),
    RowName());

// Only the tile is read: a .aux.xml beside it (its no-data value would make the point a void, its
// geotransform would move the tile) and a world file change nothing.
class SideFiles : public Tiles, public ::testing::WithParamInterface<Crossing>
{
};

TEST_P(SideFiles, AreNeverRead)
{
    const Crossing &row = GetParam();
    const Plane plane { -24, -47 };
    writeTile(folder.path(), row.format, -24, -47, planeOver(-24, -47));
    const QString tile =
        path(row.format == Format::Hgt ? hgtName(-24, -47) : copernicusName(-24, -47));
    const GroundPoint point { -23.5, -46.5 }; // on a cell centre in both layouts
    writeFile(tile + QStringLiteral(".aux.xml"),
        QStringLiteral("<PAMDataset>\n"
                       "  <GeoTransform>10, 0.01, 0, 20, 0, -0.01</GeoTransform>\n"
                       "  <PAMRasterBand band=\"1\">\n"
                       "    <NoDataValue>%1</NoDataValue>\n"
                       "  </PAMRasterBand>\n"
                       "</PAMDataset>\n")
            .arg(plane.at(point))
            .toUtf8());
    writeFile(
        tile.left(tile.lastIndexOf(u'.')) + QStringLiteral(".tfw"), "0.01\n0\n0\n-0.01\n10\n20\n");
    auto model = open();
    const std::vector<double> heights = heightsOrFail(*model, { point, { -23.25, -46.75 } });
    ASSERT_EQ(heights.size(), 2u);
    EXPECT_NEAR(heights[0], plane.at(point), tolerance);
    EXPECT_NEAR(heights[1], plane.at(-23.25, -46.75), tolerance);
}

INSTANTIATE_TEST_SUITE_P(Rows, SideFiles,
    ::testing::Values(Crossing { "hgt", Format::Hgt, -24, -47 },
        Crossing { "copernicus", Format::Copernicus, -24, -47 }),
    RowName());

// A tile's name in a message is plain text, rid of control and direction characters and cut
// short: markup, U+202E, BEL and a line feed in it show as marks.
TEST_F(Tiles, ANameFromTheDiskIsQuotedCleanAndShort)
{
    const QString name = QStringLiteral(
        "S24W047.\u202E<font color=red>\a\nSerra do Mar, vale do Paraíba e litoral norte.hgt");
    writeFile(path(name), "not a tile");
    auto model = open();
    const GroundFailure failure = failureOf(model->heights({ { -23.5, -46.5 } }));
    const QString quoted = QStringLiteral(
        "\"S24W047.\uFFFD<font color=red>\uFFFD\uFFFDSerra do Mar, vale do Paraíba e l…\"");
    EXPECT_TRUE(failure.message.startsWith(
        QStringLiteral("O arquivo %1 em %2 não pôde ser lido como modelo de elevação")
            .arg(quoted, folder.path())))
        << failure.message.toStdString();
    for (const QChar hidden : { QChar(0x202E), QChar(u'\a'), QChar(u'\n') })
        EXPECT_FALSE(failure.message.contains(hidden)) << failure.message.toStdString();
}

// Files no tile should be, through the real decoder: each is named with what is wrong with it,
// and the model goes on reading the tile beside it.
struct HostileRow
{
    const char *name;
    const char *fileName;
    std::function<QByteArray()> bytes; // or none, when `write` writes the file
    std::function<void(const QString &path)> write;
    const char *message; // the failure after `O arquivo "<fileName>" em <folder> `
    bool whole = true; // or only its start
};

class HostileFiles : public Tiles, public ::testing::WithParamInterface<HostileRow>
{
};

TEST_P(HostileFiles, AreNamedAndTheModelGoesOn)
{
    const HostileRow &row = GetParam();
    const QString file = path(QString::fromUtf8(row.fileName));
    if (row.bytes)
        writeFile(file, row.bytes());
    else
        row.write(file);
    writeHgt(path(hgtName(-24, -46)), -24, -46, planeOver(-24, -47));
    auto model = open();
    const GroundFailure failure = failureOf(model->heights({ { -23.5, -46.5 } }));
    const QString expected =
        QStringLiteral("O arquivo \"%1\" em %2 %3")
            .arg(QString::fromUtf8(row.fileName), folder.path(), QString::fromUtf8(row.message));
    if (row.whole)
        EXPECT_EQ(failure.message, expected);
    else
        EXPECT_TRUE(failure.message.startsWith(expected)) << failure.message.toStdString();
    EXPECT_EQ(failure.point, 0u);

    const std::vector<double> heights = heightsOrFail(*model, { { -23.5, -45.5 } });
    ASSERT_EQ(heights.size(), 1u);
    EXPECT_NEAR(heights[0], Plane({ -24, -47 }).at(-23.5, -45.5), tolerance);
    EXPECT_TRUE(cached(QStringLiteral("*.part")).isEmpty());
    EXPECT_EQ(cached(QStringLiteral("*.grid")).size(), 1);
}

QByteArray randomBytes(qsizetype size)
{
    std::mt19937 random(47);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = static_cast<char>(random() & 0xff);
    return bytes;
}

QByteArray hgtOfSize(qsizetype size)
{
    return QByteArray(size, '\x01');
}

// One uncompressed tile of zeros for the whole raster, its bytes written only for a small one.
HandTiff handTiffOf(std::uint32_t width, std::uint32_t height)
{
    const auto side = [](std::uint32_t cells) { return std::max(16u, (cells + 15) / 16 * 16); };
    HandTiff tiff { width, height, side(width), side(height), 1, true, -47, -23, 1.0 / 3600, {} };
    tiff.tile = QByteArray(16 * 16 * 4, '\0');
    return tiff;
}

// GDAL's reason follows, quoted: a file it cannot open, or a block it cannot decode.
const char *const notRead = "não pôde ser lido como modelo de elevação (";
const char *const notDecoded = "não pôde ser lido (";

INSTANTIATE_TEST_SUITE_P(Rows, HostileFiles,
    ::testing::Values(
        HostileRow { "emptyHgt", "S24W047.hgt", [] { return QByteArray(); }, {}, notRead, false },
        HostileRow { "hgtOneByteShort", "S24W047.hgt",
            [] { return hgtOfSize(1201 * 1201 * 2 - 1); }, {}, notRead, false },
        HostileRow { "hgtOneByteLong", "S24W047.hgt", [] { return hgtOfSize(1201 * 1201 * 2 + 1); },
            {}, notRead, false },
        HostileRow { "hgtZipCutInHalf", "S24W047.SRTMGL3.hgt.zip", {},
            [](const QString &file) {
                writeZipped(file, QStringLiteral("S24W047.hgt"), randomBytes(1201 * 1201 * 2));
                QFile zip(file);
                ASSERT_TRUE(zip.resize(zip.size() / 2));
            },
            notRead, false },
        HostileRow { "nasademZipWithoutATile", "NASADEM_HGT_s24w047.zip", {},
            [](const QString &file) {
                writeZipped(file, QStringLiteral("leia-me.txt"), "nada aqui");
            },
            notRead, false },
        HostileRow { "nasademZipOfTheWrongSize", "NASADEM_HGT_s24w047.zip", {},
            [](const QString &file) {
                writeZipped(file, QStringLiteral("s24w047.hgt"), hgtOfSize(1000));
            },
            notRead, false },
        HostileRow { "tiffHeaderOnly", "Copernicus_DSM_COG_10_S24_00_W047_00_DEM.tif",
            [] { return handTiff(handTiffOf(3600, 3600)).left(8); }, {}, notRead, false },
        HostileRow { "tiffCutInHalf", "Copernicus_DSM_COG_10_S24_00_W047_00_DEM.tif", {},
            [](const QString &file) {
                writeGeoTiff(file, copernicusLayout(-24, -47), planeOver(-24, -47));
                QFile tiff(file);
                ASSERT_TRUE(tiff.resize(tiff.size() / 2));
            },
            notDecoded, false },
        HostileRow { "tiffOfNoCells", "Copernicus_DSM_COG_10_S24_00_W047_00_DEM.tif",
            [] { return handTiff(handTiffOf(0, 0)); }, {}, notRead, false },
        HostileRow { "tiffOfOneCell", "Copernicus_DSM_COG_10_S24_00_W047_00_DEM.tif",
            [] { return handTiff(handTiffOf(1, 1)); }, {}, "não traz a posição de suas células." },
        HostileRow { "tiffOfHugeDeclaredSize", "Copernicus_DSM_COG_10_S24_00_W047_00_DEM.tif",
            [] { return handTiff(handTiffOf(1'000'000, 1'000'000)); }, {},
            "tem 1000000 × 1000000 células, mais do que as 134217728 que o leitor aceita." },
        HostileRow { "tiffWithNoPlace", "Copernicus_DSM_COG_10_S24_00_W047_00_DEM.tif",
            [] {
                HandTiff tiff = handTiffOf(16, 16);
                tiff.placed = false;
                return handTiff(tiff);
            },
            {}, "não traz a posição de suas células." },
        HostileRow { "tiffOfRandomBytes", "Copernicus_DSM_COG_10_S24_00_W047_00_DEM.tif",
            [] { return QByteArray("II*\0", 4) + randomBytes(4096); }, {}, notRead, false },
        HostileRow { "aPictureOfThreeBands", "Copernicus_DSM_COG_10_S24_00_W047_00_DEM.tif", {},
            [](const QString &file) {
                GeoTiff layout = copernicusLayout(-24, -47);
                layout.bands = 3;
                writeGeoTiff(file, layout, [](double, double) { return 128.0; });
            },
            "tem 3 camadas: é uma imagem, não um modelo de elevação." },
        HostileRow { "inUtm", "Copernicus_DSM_COG_10_S24_00_W047_00_DEM.tif", {},
            [](const QString &file) {
                GeoTiff layout = copernicusLayout(-24, -47);
                layout.epsg = 32723;
                writeGeoTiff(file, layout, planeOver(-24, -47));
            },
            "não está em latitude e longitude." }),
    RowName());

// GeoTIFFs of a few megabytes that hold one deflated tile of zeros, gigabytes once inflated: they
// are refused from their header, before a cell is decoded.
struct BombRow
{
    const char *name;
    std::uint32_t width;
    std::uint32_t height;
    const char *message; // after `O arquivo "…" em <folder> `
};

class DeflatedBomb : public Tiles, public ::testing::WithParamInterface<BombRow>
{
};

TEST_P(DeflatedBomb, IsRefusedBeforeItIsDecoded)
{
    const BombRow &row = GetParam();
    HandTiff tiff { row.width, row.height, row.width, row.height, 8, true, -47, -23, 1.0 / 3600,
        {} };
    tiff.tile = deflatedZeros(std::uint64_t { row.width } * row.height * 4);
    const QString name = copernicusName(-24, -47);
    writeFile(path(name), handTiff(tiff));
    auto model = open();
    const GroundFailure failure = failureOf(model->heights({ { -23.5, -46.5 } }));
    EXPECT_EQ(failure.message,
        QStringLiteral("O arquivo \"%1\" em %2 %3")
            .arg(name, folder.path(), QString::fromUtf8(row.message)));
    EXPECT_TRUE(cached(QStringLiteral("*")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Rows, DeflatedBomb,
    ::testing::Values(BombRow { "oneGibibyteIn1MB", 16384, 16384,
                          "tem 16384 × 16384 células, mais do que as 134217728 que o leitor "
                          "aceita." },
        BombRow { "fourGibibytesIn4MB", 32768, 32768,
            "tem 32768 × 32768 células, mais do que as 134217728 que o leitor aceita." },
        BombRow { "eightGibibytesIn8MB", 32768, 65536,
            "tem 32768 × 65536 células, mais do que as 134217728 que o leitor aceita." },
        // Few enough cells, but all in one block of 256 MiB that GDAL would inflate at once.
        BombRow { "oneBlockOf256MiB", 8192, 8192,
            "guarda suas células em blocos de 8192 × 8192, grandes demais para serem lidos com "
            "segurança." }),
    RowName());

// The size of a cell of the finest tile at the point, east-west or north-south, the smaller, on a
// sphere of 6,371 km: 111,194.93 m a degree.
struct CellRow
{
    const char *name;
    GroundPoint point;
    double metres;
};

class CellSize : public Tiles, public ::testing::WithParamInterface<CellRow>
{
};

TEST_P(CellSize, IsThatOfTheFinestTile)
{
    const Ground flat = [](double, double) { return 100.0; };
    writeLevelHgt(path(QStringLiteral("S24W047.hgt")), 100, 1200);
    writeLevelHgt(path(QStringLiteral("S24W046.hgt")), 100, 3600);
    writeGeoTiff(path(copernicusName(-24, -46)), copernicusLayout(-24, -46), flat);
    writeGeoTiff(path(copernicusName(46, 6)), copernicusLayout(46, 6), flat);
    auto model = open();
    const auto size = model->cellSizeM(GetParam().point);
    ASSERT_TRUE(std::holds_alternative<double>(size))
        << std::get<GroundFailure>(size).message.toStdString();
    EXPECT_NEAR(std::get<double>(size), GetParam().metres, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Rows, CellSize,
    // 111,194.93 / 1200 × cos 23.5° = 84.977; / 3600 × cos 23.5° = 28.326; / 360 × cos 46.5° =
    // 212.615.
    ::testing::Values(CellRow { "threeSecondsEastWest", { -23.5, -46.5 }, 84.977 },
        CellRow { "oneSecondBesideTenSeconds", { -23.5, -45.5 }, 28.326 },
        CellRow { "tenSecondsEastWest", { 46.5, 6.5 }, 212.615 }),
    RowName());

TEST_F(Tiles, TheFinestTileGivesTheHeights)
{
    const Plane plane { -24, -47 };
    writeHgt(path(QStringLiteral("S24W047.hgt")), -24, -47, planeOver(-24, -47));
    writeGeoTiff(path(copernicusName(-24, -47)), copernicusLayout(-24, -47),
        [](double, double) { return 5.0; });
    auto model = open();
    const GroundPoint point { -23.51234, -46.48765 };
    const std::vector<double> heights = heightsOrFail(*model, { point });
    ASSERT_EQ(heights.size(), 1u);
    EXPECT_NEAR(heights[0], plane.at(point), tolerance);
}

TEST_F(Tiles, ACellSizeWhereNoTileIsNamesTheTile)
{
    auto model = open();
    const auto size = model->cellSizeM({ -23.5, -46.5 });
    ASSERT_TRUE(std::holds_alternative<GroundFailure>(size));
    EXPECT_EQ(std::get<GroundFailure>(size).message,
        QStringLiteral("Falta S24W047.hgt em %1.").arg(folder.path()));
}

// The tiles stay open from one profile to the next, and a tile added after a failure is found.
TEST_F(Tiles, TilesStayOpenAndNewOnesAreFound)
{
    const Plane plane { -24, -47 };
    writeHgt(path(QStringLiteral("S24W047.hgt")), -24, -47, planeOver(-24, -47));
    auto model = open();
    const std::vector<GroundPoint> west { { -23.5, -46.9 }, { -23.4, -46.1 } };
    EXPECT_EQ(heightsOrFail(*model, west).size(), 2u);
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("S24W047.hgt"))));
    const std::vector<double> again = heightsOrFail(*model, west);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_NEAR(again[1], plane.at(west[1]), tolerance);

    const std::vector<GroundPoint> east { { -23.5, -45.5 } };
    EXPECT_EQ(failureOf(model->heights(east)).message,
        QStringLiteral("Falta S24W046.hgt em %1.").arg(folder.path()));
    writeHgt(path(QStringLiteral("S24W046.hgt")), -24, -46, planeOver(-24, -47));
    const std::vector<double> found = heightsOrFail(*model, east);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NEAR(found[0], plane.at(east[0]), tolerance);
}

// A tile is decoded once for as long as it stays the same file: another model reads its grid with
// a decoder that decodes nothing; a tile rewritten is decoded again.
TEST_F(Tiles, ATileIsDecodedOnceAndAgainWhenItChanges)
{
    const QString tile = path(hgtName(-24, -47));
    writeHgt(tile, -24, -47, planeOver(-24, -47));
    const GroundPoint point { -23.5, -46.5 };
    EXPECT_EQ(
        heightsOrFail(*open(), { point }), (std::vector<double> { Plane({ -24, -47 }).at(point) }));
    ASSERT_EQ(cached(QStringLiteral("*.grid")).size(), 1);

    Platform::ElevationReaderSetup standIn = setup();
    standIn.decoder = QStringLiteral(LUMO_STAND_IN_DECODER);
    EXPECT_EQ(heightsOrFail(*Platform::openElevationModel(folder.path(), standIn), { point }),
        (std::vector<double> { Plane({ -24, -47 }).at(point) }));

    writeHgt(tile, -24, -47, [](double, double) { return 321.0; });
    QFile rewritten(tile);
    ASSERT_TRUE(rewritten.open(QIODevice::ReadWrite));
    ASSERT_TRUE(rewritten.setFileTime(
        QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime));
    rewritten.close();
    EXPECT_EQ(heightsOrFail(*open(), { point }), (std::vector<double> { 321 }));
}

// The cache keeps the grids last used within its size; a model goes on reading a grid the cache
// let go, and a grid found broken is made again.
TEST_F(Tiles, TheCacheKeepsItsSizeAndMendsItself)
{
    writeHgt(path(hgtName(-24, -47)), -24, -47, planeOver(-24, -47));
    writeHgt(path(hgtName(-24, -46)), -24, -46, planeOver(-24, -47));
    Platform::ElevationReaderSetup small = setup();
    small.cacheBytes = 1;
    auto model = Platform::openElevationModel(folder.path(), small);
    const Plane plane { -24, -47 };
    const GroundPoint west { -23.5, -46.5 };
    const GroundPoint east { -23.5, -45.5 };
    EXPECT_EQ(heightsOrFail(*model, { west }), (std::vector<double> { plane.at(west) }));
    EXPECT_EQ(heightsOrFail(*model, { east }), (std::vector<double> { plane.at(east) }));
    EXPECT_EQ(cached(QStringLiteral("*.grid")).size(), 1);
    EXPECT_EQ(heightsOrFail(*model, { west, east }),
        (std::vector<double> { plane.at(west), plane.at(east) }));

    const QStringList grids = cached(QStringLiteral("*.grid"));
    ASSERT_EQ(grids.size(), 1);
    QFile broken(QDir(cache.path()).filePath(grids.front()));
    ASSERT_TRUE(broken.resize(broken.size() / 2));
    EXPECT_EQ(heightsOrFail(*Platform::openElevationModel(folder.path(), small), { west, east }),
        (std::vector<double> { plane.at(west), plane.at(east) }));
}

TEST_F(Tiles, ACacheFolderThatCannotBeMadeLeavesTheGridsInATemporaryOne)
{
    writeHgt(path(hgtName(-24, -47)), -24, -47, planeOver(-24, -47));
    writeFile(cache.filePath(QStringLiteral("a file")), "not a folder");
    Platform::ElevationReaderSetup nowhere = setup();
    nowhere.cacheFolder = cache.filePath(QStringLiteral("a file/grids"));
    const GroundPoint point { -23.5, -46.5 };
    EXPECT_EQ(heightsOrFail(*Platform::openElevationModel(folder.path(), nowhere), { point }),
        (std::vector<double> { Plane({ -24, -47 }).at(point) }));
}

// A tile GDAL cannot read is named with GDAL's reason, and nothing reaches the standard error.
TEST_F(Tiles, AnUnreadableTileIsNamedQuietly)
{
    writeFile(path(QStringLiteral("S24W047.hgt")), QByteArray(1000, '\0'));
    auto model = open();
    ::testing::internal::CaptureStderr();
    const GroundFailure failure = failureOf(model->heights({ { -23.5, -46.5 } }));
    const auto size = model->cellSizeM({ -23.5, -46.5 });
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    const QString reason =
        QStringLiteral("O arquivo \"S24W047.hgt\" em %1 não pôde ser lido como modelo de "
                       "elevação (")
            .arg(folder.path());
    EXPECT_TRUE(
        failure.message.startsWith(reason) && failure.message.endsWith(QStringLiteral(").")))
        << failure.message.toStdString();
    EXPECT_EQ(failure.point, 0u);
    ASSERT_TRUE(std::holds_alternative<GroundFailure>(size));
    EXPECT_EQ(std::get<GroundFailure>(size).message, failure.message);
}

TEST_F(Tiles, AnAbandonedReadingGivesUpWithNoMessage)
{
    writeHgt(path(QStringLiteral("S24W047.hgt")), -24, -47, [](double, double) { return 10.0; });
    auto model = open();
    const std::atomic<bool> abandoned { true };
    const GroundFailure failure =
        failureOf(model->heights(line({ -23.9, -46.9 }, { -23.1, -46.1 }, 1000), &abandoned));
    EXPECT_TRUE(failure.message.isEmpty()) << failure.message.toStdString();
    const auto size = model->cellSizeM({ -23.5, -46.5 }, &abandoned);
    ASSERT_TRUE(std::holds_alternative<GroundFailure>(size));
    EXPECT_TRUE(std::get<GroundFailure>(size).message.isEmpty());
}

// Waits, without a time to meet, for the file a stand-in decoder writes once it is at work, and
// gives the process id it holds.
std::optional<pid_t> standInAtWork(const QString &pidFile, const std::atomic<bool> &ended)
{
    while (!ended) {
        QFile file(pidFile);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray line = file.readLine();
            if (line.endsWith('\n'))
                return line.trimmed().toInt();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return std::nullopt;
}

// Abandoning a call while the decoder works (on a tile, or on the folder's other GeoTIFFs) kills
// it: the call returns with no message, the decoder is gone, and no half-written grid is left.
struct AbandonRow
{
    const char *name;
    const char *fileName; // where the stand-in hangs
    bool cellSize; // the call abandoned: cellSizeM, else heights
};

class Abandoning : public Tiles, public ::testing::WithParamInterface<AbandonRow>
{
};

TEST_P(Abandoning, KillsTheDecoderAndLeavesNothingBehind)
{
    const AbandonRow &row = GetParam();
    const QString tile = path(QString::fromUtf8(row.fileName));
    writeFile(tile, "hang");
    Platform::ElevationReaderSetup standIn = setup();
    standIn.decoder = QStringLiteral(LUMO_STAND_IN_DECODER);
    auto model = Platform::openElevationModel(folder.path(), standIn);

    std::atomic<bool> abandoned { false };
    std::atomic<bool> ended { false };
    std::optional<GroundFailure> failure;
    std::thread call([&] {
        if (row.cellSize) {
            const auto size = model->cellSizeM({ -23.5, -46.5 }, &abandoned);
            if (const auto *stopped = std::get_if<GroundFailure>(&size))
                failure = *stopped;
        } else {
            failure = failureOf(model->heights({ { -23.5, -46.5 } }, &abandoned));
        }
        ended = true;
    });
    const std::optional<pid_t> decoder = standInAtWork(tile + QStringLiteral(".pid"), ended);
    abandoned = true;
    call.join();

    ASSERT_TRUE(decoder.has_value()) << "the call ended before the decoder was at work";
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->message.isEmpty()) << failure->message.toStdString();
    EXPECT_TRUE(processIsGone(*decoder));
    EXPECT_TRUE(childrenOfThisProcess().empty());
    EXPECT_TRUE(cached(QStringLiteral("*")).isEmpty())
        << cached(QStringLiteral("*")).join(u' ').toStdString();
    model.reset();
    EXPECT_TRUE(childrenOfThisProcess().empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, Abandoning,
    ::testing::Values(AbandonRow { "decodingATile", "S24W047.hgt", false },
        AbandonRow { "listingTheFolder", "serra do mar.tif", false },
        AbandonRow { "sizingACell", "serra do mar.tif", true }),
    RowName());

// The same with the real decoder, abandoned whenever its grid shows in the cache: whether the call
// was abandoned or had ended, no decoder is left and no grid half written, and the next call
// reads the tile.
TEST_F(Tiles, AbandoningTheRealDecoderLeavesNothingBehind)
{
    writeLevelHgt(path(QStringLiteral("S24W047.hgt")), 640, 3600);
    auto model = open();
    std::atomic<bool> abandoned { false };
    std::atomic<bool> ended { false };
    std::thread call([&] {
        model->heights({ { -23.5, -46.5 } }, &abandoned);
        ended = true;
    });
    while (!ended && cached(QStringLiteral("*")).isEmpty())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    abandoned = true;
    call.join();
    EXPECT_TRUE(childrenOfThisProcess().empty());
    EXPECT_TRUE(cached(QStringLiteral("*.part")).isEmpty());
    EXPECT_EQ(heightsOrFail(*model, { { -23.5, -46.5 } }), (std::vector<double> { 640 }));
}

// The decoder's limits end a decoder that works or asks for memory without end, and what it
// answers is taken only if it is an answer.
struct LimitRow
{
    const char *name;
    QByteArray cue;
    const char *message; // after `O arquivo "S24W047.hgt" em <folder> `
};

class DecoderLimits : public Tiles, public ::testing::WithParamInterface<LimitRow>
{
};

const char *const decoderStopped = "não pôde ser lido: o leitor de tiles parou ao lê-lo (o arquivo "
                                   "pode estar danificado ou pedir memória demais).";

TEST_P(DecoderLimits, EndItAndNameTheFile)
{
    writeFile(path(QStringLiteral("S24W047.hgt")), GetParam().cue);
    Platform::ElevationReaderSetup limited = setup();
    limited.decoder = QStringLiteral(LUMO_STAND_IN_DECODER);
    limited.decoderCpuSeconds = 1;
    limited.decoderMemoryBytes = qint64 { 256 } << 20;
    limited.decoderWallSeconds = 600; // only the CPU's limit can end the spinning one in time
    auto model = Platform::openElevationModel(folder.path(), limited);
    const GroundFailure failure = failureOf(model->heights({ { -23.5, -46.5 } }));
    EXPECT_EQ(failure.message,
        QStringLiteral("O arquivo \"S24W047.hgt\" em %1 %2")
            .arg(folder.path(), QString::fromUtf8(GetParam().message)));
    EXPECT_TRUE(childrenOfThisProcess().empty());
    EXPECT_TRUE(cached(QStringLiteral("*")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Rows, DecoderLimits,
    ::testing::Values(
        LimitRow { "cpuTime", "spin", "não pôde ser lido: sua leitura passou do limite de tempo." },
        LimitRow { "memory", "allocate 512", decoderStopped },
        LimitRow { "endsWithoutAnswer", "exit 0", decoderStopped },
        LimitRow { "answersNonsense", "say tile 3601 3601 west north", decoderStopped },
        LimitRow {
            "answersALongLine", "say refused unreadable " + QByteArray(4000, 'x'), decoderStopped },
        LimitRow { "answersARefusal", "say refused blocks 99 99",
            "guarda suas células em blocos de 99 × 99, grandes demais para serem lidos com "
            "segurança." }),
    RowName());

// The probe opens a model and reads a tile as the program does, from where it lies; it links GDAL
// no more than the program does.
struct Probe
{
    QString before;
    QString outcome;
    QString after;
};

Probe runProbe(const QString &program, const QString &folder, const QString &cache)
{
    QProcess probe;
    probe.start(program, { folder, cache, QStringLiteral("-23.5"), QStringLiteral("-46.5") });
    if (!probe.waitForFinished(120000) || probe.exitCode() != 0) {
        ADD_FAILURE() << "the probe did not end well: "
                      << probe.readAllStandardError().toStdString();
        return {};
    }
    const QStringList lines =
        QString::fromUtf8(probe.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    if (lines.size() != 3) {
        ADD_FAILURE() << "the probe wrote " << lines.join(u'|').toStdString();
        return {};
    }
    return { lines[0], lines[1], lines[2] };
}

TEST_F(Tiles, TheModuleLoadsWithTheFirstModelAndGdalNever)
{
    writeLevelHgt(path(QStringLiteral("S24W047.hgt")), 640, 1200);
    const Probe probe = runProbe(QStringLiteral(LUMO_ELEVATION_PROBE), folder.path(), cache.path());
    EXPECT_EQ(probe.before, QStringLiteral("before: module=no gdal=no"));
    EXPECT_EQ(probe.outcome, QStringLiteral("height: 640.000"));
    EXPECT_EQ(probe.after, QStringLiteral("after: module=yes gdal=no"));
}

// The probe copied into a folder of its own, with lib/lumo beside it holding no module, a module
// and no decoder, or both with a decoder whose GDAL run-time the system lacks (the decoder's own,
// its GDAL soname's version made one that no GDAL has), says in one line how to get what is
// missing.
struct MissingReader
{
    const char *name;
    bool module;
    bool decoder;
    const char *message;
};

class WithoutTheReader : public ::testing::TestWithParam<MissingReader>
{
};

TEST_P(WithoutTheReader, TheMessageSaysWhatToInstall)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("bin")));
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("lib/lumo")));
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("tiles")));
    writeLevelHgt(root.filePath(QStringLiteral("tiles/S24W047.hgt")), 640, 1200);
    const QString program = root.filePath(QStringLiteral("bin/elevation_probe"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(LUMO_ELEVATION_PROBE), program));
    if (GetParam().module) {
        ASSERT_TRUE(QFile::copy(QStringLiteral(LUMO_ELEVATION_MODULE),
            root.filePath(QStringLiteral("lib/lumo/lumo_elevation.so"))));
    }
    if (GetParam().decoder) {
        QFile built(QStringLiteral(LUMO_ELEVATION_DECODER));
        ASSERT_TRUE(built.open(QIODevice::ReadOnly));
        QByteArray decoder = built.readAll();
        const QByteArray soname = "libgdal.so.";
        qsizetype at = decoder.indexOf(soname);
        ASSERT_GE(at, 0) << "the decoder names no GDAL library";
        for (; at >= 0; at = decoder.indexOf(soname, at + 1)) {
            for (qsizetype digit = at + soname.size();
                 digit < decoder.size() && decoder[digit] >= '0' && decoder[digit] <= '9'; ++digit)
                decoder[digit] = '0';
        }
        QFile copied(root.filePath(QStringLiteral("lib/lumo/lumo_tiles")));
        ASSERT_TRUE(copied.open(QIODevice::WriteOnly));
        ASSERT_EQ(copied.write(decoder), decoder.size());
        ASSERT_TRUE(copied.setPermissions(copied.permissions() | QFileDevice::ExeOwner));
    }
    const Probe probe = runProbe(
        program, root.filePath(QStringLiteral("tiles")), root.filePath(QStringLiteral("cache")));
    EXPECT_EQ(probe.outcome, QStringLiteral("failed: ") + QString::fromUtf8(GetParam().message));
    EXPECT_EQ(probe.after,
        GetParam().module ? QStringLiteral("after: module=yes gdal=no")
                          : QStringLiteral("after: module=no gdal=no"));
}

INSTANTIATE_TEST_SUITE_P(Rows, WithoutTheReader,
    ::testing::Values(MissingReader { "noModule", false, false,
                          "O leitor de modelos de elevação não está instalado: instale o pacote "
                          "lumo-elevation (sudo apt install lumo-elevation)." },
        MissingReader { "noDecoder", true, false,
            "O leitor de modelos de elevação não está instalado: instale o pacote lumo-elevation "
            "(sudo apt install lumo-elevation)." },
        MissingReader { "noGdal", true, true,
            "O leitor de modelos de elevação precisa da biblioteca GDAL: instale o pacote "
            "libgdal32 (sudo apt install libgdal32)." }),
    RowName());

} // namespace
