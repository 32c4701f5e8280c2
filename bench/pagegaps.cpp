// How long the notice panel's browser keeps the event loop waiting while it shows a heavy page
// (tests/support/heavypages.h) from a loopback server: a 5 ms timer runs from Navigate until the
// page shows and a second more while the rest lays out and paints; the longest time between two
// of its ticks is the longest the window could not answer. Also a page naming local files, a FIFO
// among them, that the browser must never read. Prints, for each page, the median and the
// extremes over the runs. Run by hand (the tests only check that a page is read off the event loop
// and shows):
//   QT_QPA_PLATFORM=offscreen build/dev/bench/lumo_pagegaps [runs]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

#include "platform/webbrowser.h"
#include "tests/support/fifo.h"
#include "tests/support/heavypages.h"
#include "tests/support/httpserver.h"

namespace {

// The longest time the event loop went without turning while it is watched.
class LoopWatch
{
public:
    LoopWatch()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout,
            [this] { m_longest = std::max(m_longest, m_clock.restart()); });
        m_clock.start();
        m_timer.start();
    }
    qint64 longestGapMs() const { return std::max(m_longest, m_clock.elapsed()); }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

// The longest gap, in milliseconds, while `html` is shown; -1 when it never showed.
double showOnce(HttpServer &server, const QByteArray &html, const QString &shown)
{
    static int page = 0;
    const QString path = QStringLiteral("/lumo/recado%1.htm").arg(++page);
    server.serve(path, { 200, "text/html; charset=utf-8", html, {}, {}, 0 });
    TWebBrowser browser;
    browser.setLoopbackHttpAllowed(true);
    browser.resize(299, 105);
    browser.show();
    const auto *view = browser.findChild<QTextBrowser *>(QStringLiteral("page"));
    const LoopWatch watch;
    browser.Navigate(server.address(path));
    if (!QTest::qWaitFor([&] { return view->toPlainText().contains(shown); }, 60000))
        return -1;
    QTest::qWait(1000); // the rest laid out and painted
    return static_cast<double>(watch.longestGapMs());
}

void print(const char *what, std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    std::printf("%-30s longest gap: median %6.1f ms  least %6.1f  most %6.1f\n", what,
        values[values.size() / 2], values.front(), values.back());
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    HttpServer server;
    QTemporaryDir folder;
    if (!server.listen() || !folder.isValid())
        return 1;

    const QString fifo = folder.filePath(QStringLiteral("fila"));
    Fifo pipe(fifo, "p { color: #ff00ff; }");
    const QByteArray localFiles =
        QStringLiteral("<html><head><link rel=\"stylesheet\" href=\"%1\"></head><body>"
                       "<img src=\"%1\"><img src=\"file:///dev/zero\"><p>Tabela</p></body></html>")
            .arg(QUrl::fromLocalFile(fifo).toString())
            .toUtf8();
    std::vector<double> gaps;
    for (int run = 0; run < runs; ++run)
        gaps.push_back(showOnce(server, localFiles, QStringLiteral("Tabela")));
    print("LocalFiles", gaps);

    for (auto page = HeavyPages::begin(); page != HeavyPages::end(); ++page) {
        const QByteArray html = page->html().toUtf8();
        gaps.clear();
        for (int run = 0; run < runs; ++run)
            gaps.push_back(showOnce(server, html, page->shown));
        print(page->name, gaps);
    }
    return pipe.unread() ? 0 : 1;
}
