// What a notice page costs, case by case: the parse and sanitizing (on the loader's worker), the
// document built from what comes out (worker), and its layout at the panel's width (the view's
// thread, where the view does it in steps). Run by hand, offscreen:
// QT_QPA_PLATFORM=offscreen build/test/bench/pagehtml_bench
#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QString>
#include <QTextDocument>
#include <QUrl>

#include "platform/pagehtml.h"

#include <benchmark/benchmark.h>

namespace {

const QUrl pageAddress(QStringLiteral("https://www.lumo.example/lumo/recado.htm"));

QByteArray repeated(const char *piece, qsizetype times)
{
    QByteArray text;
    for (qsizetype i = 0; i < times; ++i)
        text += piece;
    return text;
}

QByteArray flatPage()
{
    const QByteArray line = "<p>Aviso do curso: nova aula de <b>antenas</b> no ar, veja já.</p>\n";
    return repeated(line.constData(), 4 * 1024 * 1024 / line.size());
}

QByteArray page(int which)
{
    switch (which) {
    case 0:
        return repeated("<table><tr><td>", 20) + "fundo";
    case 1:
        return repeated("<table><tr><td>", 20000) + "fundo";
    case 2:
        return repeated("<div>", 20000) + "fundo";
    default:
        return flatPage();
    }
}

const char *const names[] = { "20 nested tables", "20000 nested tables", "20000 nested divs",
    "flat 4 MiB" };

void sanitize(benchmark::State &state)
{
    const QByteArray html = page(static_cast<int>(state.range(0)));
    state.SetLabel(names[state.range(0)]);
    for (auto _ : state) {
        const Platform::SanitizedPage shown = Platform::sanitizePage(html, pageAddress);
        benchmark::DoNotOptimize(shown.html.size());
    }
}

void buildDocument(benchmark::State &state)
{
    const QString html =
        Platform::sanitizePage(page(static_cast<int>(state.range(0))), pageAddress).html;
    state.SetLabel(names[state.range(0)]);
    for (auto _ : state) {
        QTextDocument document;
        document.setHtml(html);
        benchmark::DoNotOptimize(document.blockCount());
    }
}

// The whole layout in one go; the view spreads it over steps of the event loop.
void layOut(benchmark::State &state)
{
    const QString html =
        Platform::sanitizePage(page(static_cast<int>(state.range(0))), pageAddress).html;
    state.SetLabel(names[state.range(0)]);
    for (auto _ : state) {
        state.PauseTiming();
        QTextDocument document;
        document.setHtml(html);
        state.ResumeTiming();
        document.setTextWidth(280);
        benchmark::DoNotOptimize(document.documentLayout()->documentSize());
    }
}

BENCHMARK(sanitize)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(buildDocument)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(layOut)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
