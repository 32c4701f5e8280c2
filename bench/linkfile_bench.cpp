// What crafted or large link files and pastes cost, where the window would wait on them: a 4 MiB
// file of 350 000 unknown fields and the largest file the window saves, each read by the link
// file's reader; a table at the box's limit pasted into the terrain table, and a million lines
// pasted and refused (run by hand, offscreen).

#include <string>

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include "link/format/linkformat.h"
#include "platform/textarea.h"

#include <benchmark/benchmark.h>

namespace {

std::string unknownFields()
{
    std::string text = R"({"format": "lumo-enlace", "version": 3)";
    for (int i = 0; i < 350000; ++i)
        text += ",\"k" + std::to_string(i) + "\":0";
    return text + "}";
}

void readUnknownFields(benchmark::State &state)
{
    const std::string text = unknownFields();
    for (auto _ : state)
        benchmark::DoNotOptimize(Link::parseLinkFile(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(readUnknownFields)->Unit(benchmark::kMillisecond);

// Every box full of "€", the table too.
void readLargestFile(benchmark::State &state)
{
    const auto full = [](std::size_t length) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i)
            text += "€";
        return text;
    };
    Link::LinkFile file;
    Link::LinkBudgetInput &in = file.inputs;
    in.distanceText = in.frequencyText = full(Link::boxMaxLength);
    for (Link::StationInput *s : { &in.stationA, &in.stationB }) {
        for (std::string *text : { &s->powerText, &s->antennaGainText, &s->cableModelText,
                 &s->ownAttenuationText, &s->cableLengthText, &s->connectorCountText })
            *text = full(Link::boxMaxLength);
    }
    file.ground.table = full(Link::tableMaxLength);
    const std::string text = Link::toJson(file);
    for (auto _ : state)
        benchmark::DoNotOptimize(Link::parseLinkFile(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(readLargestFile)->Unit(benchmark::kMillisecond);

// A paste into the terrain table, as Ctrl+V brings it: `lines` rows of "1;810;0".
void pasteTable(benchmark::State &state)
{
    Platform::TTextArea box;
    box.setMaxLength(static_cast<int>(Link::tableMaxLength));
    box.show();
    QString text;
    for (std::int64_t row = 0; row < state.range(0); ++row)
        text += QStringLiteral("1;810;0\n");
    text.truncate(std::min<qsizetype>(text.size(), static_cast<qsizetype>(state.range(1))));
    for (auto _ : state) {
        state.PauseTiming();
        box.clear();
        QApplication::clipboard()->setText(text);
        state.ResumeTiming();
        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents(); // the layout that follows a paste
    }
    state.counters["kept"] = box.length();
}
// 8192 lines at the limit (taken), a million lines (refused).
BENCHMARK(pasteTable)
    ->Args({ 8192, static_cast<std::int64_t>(Link::tableMaxLength) })
    ->Args({ 1000000, 8000000 })
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
