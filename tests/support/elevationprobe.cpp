// Opens an elevation model as the program does, from wherever this program lies, reads the ground
// at a point, and says what was loaded before and after. elevation_test runs it where it was built
// and copied into folders of its own. It links GDAL no more than the program does.
//   elevation_probe <folder> <cache folder> <latitude> <longitude>
// prints "before: module=no gdal=no", then "height: <metres>" or "failed: <message>", then
// "after: …".
#include <cstdio>
#include <stdexcept>

#include <QCoreApplication>
#include <QFile>

#include "platform/elevation.h"

namespace {

void printLoaded(const char *when)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    const QByteArray mapped = maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
    std::printf("%s: module=%s gdal=%s\n", when, mapped.contains("lumo_elevation") ? "yes" : "no",
        mapped.contains("libgdal") ? "yes" : "no");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 5)
        return 2;
    printLoaded("before");
    try {
        Platform::ElevationReaderSetup setup;
        setup.cacheFolder = QString::fromLocal8Bit(argv[2]);
        auto model = Platform::openElevationModel(QString::fromLocal8Bit(argv[1]), setup);
        const auto heights =
            model->heights({ { QByteArray(argv[3]).toDouble(), QByteArray(argv[4]).toDouble() } });
        if (const auto *failure = std::get_if<Platform::GroundFailure>(&heights))
            std::printf("failed: %s\n", failure->message.toUtf8().constData());
        else
            std::printf("height: %.3f\n", std::get<std::vector<double>>(heights).front());
    } catch (const std::runtime_error &error) {
        std::printf("failed: %s\n", error.what());
    }
    printLoaded("after");
    return 0;
}
