// Whether the link calculator's window stops while "Traçar perfil" reads the ground: the window
// shown (offscreen unless a display is given), the "Perfil" page over four 1" tiles this program
// writes, a 50 km path across their corner (bench/tiles.h). A zero-interval timer runs while each
// profile is read; the longest time between two of its ticks is the longest the window could not
// answer. Prints, for the first profile (the module loaded, the tiles opened) and the later ones
// (the model kept open), the time from the click to the verdict and the longest stop, medians and
// extremes over the runs. The first profile decodes the four tiles into grids, in a cache folder of
// this run's own. Run by hand:
//   QT_QPA_PLATFORM=offscreen build/test/bench/lumo_profilegaps [runs]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "bench/tiles.h"
#include "link/Unit5.h"
#include "link/profilepage.h"
#include "platform/services.h"

namespace {

using Clock = std::chrono::steady_clock;

double milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

struct Trace
{
    double totalMs;
    double longestStopMs;
};

Trace trace(TProfilePage &page)
{
    QEventLoop loop;
    QObject::connect(&page, &TProfilePage::traced, &loop, &QEventLoop::quit);
    Clock::time_point last = Clock::now();
    Clock::duration longest {};
    QTimer ticks;
    ticks.setInterval(0);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const Clock::time_point now = Clock::now();
        longest = std::max(longest, now - last);
        last = now;
    });
    const Clock::time_point start = Clock::now();
    ticks.start();
    last = Clock::now();
    page.trace();
    loop.exec();
    const Clock::time_point end = Clock::now();
    longest = std::max(longest, end - last);
    return { milliseconds(end - start), milliseconds(longest) };
}

void print(const char *what, std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    std::printf("%-34s median %7.1f ms  least %7.1f  most %7.1f\n", what, values[values.size() / 2],
        values.front(), values.back());
}

} // namespace

int main(int argc, char **argv)
{
    // The page keeps its grids in the user's cache folder: this run's go in a folder of its own.
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    QTemporaryDir folder;
    if (!folder.isValid() || !BenchTiles::writeTiles(folder.path())) {
        std::fprintf(stderr, "the tiles could not be written\n");
        return 1;
    }
    Platform::Services services = Platform::systemServices();
    services.decimalSeparator = [] { return ','; };
    services.showError = [](const QString &text) {
        std::fprintf(stderr, "error: %s\n", text.toUtf8().constData());
    };
    services.setting = [&folder](const QString &key) {
        return key == QStringLiteral("elevationFolder") ? folder.path() : QString();
    };
    services.keepSetting = [](const QString &, const QString &) {
        return std::optional<QString>();
    };

    TForm5 form(services);
    form.show();
    form.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("50"));
    form.findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(QStringLiteral("5,8"));
    form.findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(2);
    auto *page = form.findChild<TProfilePage *>(QStringLiteral("TabSheet3"));
    for (const auto &[name, text] :
        { std::pair { "LatitudeA", "-23,16" }, std::pair { "LongitudeA", "-46,17" },
            std::pair { "AntennaHeightA", "30" }, std::pair { "LatitudeB", "-22,84" },
            std::pair { "LongitudeB", "-45,83" }, std::pair { "AntennaHeightB", "30" } })
        page->findChild<QLineEdit *>(QString::fromLatin1(name))->setText(QString::fromUtf8(text));
    QApplication::processEvents();

    std::vector<double> firstTotal, firstStop, laterTotal, laterStop;
    for (int run = 0; run < runs; ++run) {
        // A new window each run would load nothing again: the module stays loaded. The first
        // profile of the process is the one that loads it; the later ones keep the model open.
        const Trace t = trace(*page);
        (run == 0 ? firstTotal : laterTotal).push_back(t.totalMs);
        (run == 0 ? firstStop : laterStop).push_back(t.longestStopMs);
    }
    print("first profile: click to verdict", firstTotal);
    print("first profile: longest stop", firstStop);
    if (!laterTotal.empty()) {
        print("later profiles: click to verdict", laterTotal);
        print("later profiles: longest stop", laterStop);
    }
    return 0;
}
