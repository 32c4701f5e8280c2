#pragma once

// The chart of the analysis page: the weaker direction's received level against distance on a
// logarithmic axis, the sensitivities of the receiver at its end as lines (the course's four
// unless another is given), each labelled in a column right of the plot
// with a short lead to its own line, the distance typed marked and named above the plot, and the
// 10 dB under the level shaded; the legend stands under the axis, clear of the data, broken into as
// many lines as the width takes. The figures are written with the separator given. drawLevelChart
// paints it into any rectangle of any painter (the page's widget, its larger window, an image or a
// printed page), in the painter's font; horizontal and vertical lines fall on whole device pixels,
// so it stays crisp at any scale. Gaps and line widths are in the painter's units, read as screen
// pixels: for a printed page, scale the painter to 96 units an inch and give it a font sized in
// pixels (QFont::setPixelSize).

#include <vector>

#include <QColor>
#include <QRectF>

#include "link/model/linkanalysis.h"
#include "link/model/receivers.h"
#include "link/paper/charttext.h"

class QFontMetricsF;
class QPainter;

namespace Link {

struct ChartColours
{
    static constexpr QRgb level = qRgb(0x1f, 0x4e, 0x9c);
    static constexpr QRgb fadeZone = qRgb(0xd6, 0xe4, 0xf5);
    static constexpr QRgb sensitivity = qRgb(0xa0, 0x20, 0x20);
    static constexpr QRgb distance = qRgb(0x30, 0x30, 0x30);
    static constexpr QRgb grid = qRgb(0xdd, 0xdd, 0xdd);
    static constexpr QRgb axis = qRgb(0x00, 0x00, 0x00);
    static constexpr QRgb background = qRgb(0xff, 0xff, 0xff);
};

// The distances the axis spans: from 0.1 km (or the decade below a shorter distance typed) to the
// longest reach of the receiver's rates, at least 10 km, and never beyond a million kilometres.
struct ChartSpan
{
    double fromKm = 0.1;
    double toKm = 10;
};
// The course's receiver, whose reaches the analysis holds, or another's.
ChartSpan chartSpan(const LinkAnalysis &analysis);
ChartSpan chartSpan(const LinkAnalysis &analysis, const Receiver &receiver);

// Where everything of the chart goes in `area`, for a font of these metrics, every text in a
// rectangle of its own and no two of them meeting: the level axis's labels left of the plot with
// its unit over them, the decades under it with "km" after the last, the distance typed named over
// the plot, each sensitivity's label right of it, and the legend in as many lines as the width
// takes under everything. Not `readable` when the level runs off any scale a line could show, or
// the area is too small for a plot.
struct ChartLayout
{
    bool readable = false;
    ChartSpan span;
    double topLevel = 0; // dBm at the plot's top edge
    double bottomLevel = 0;
    double levelStep = 10; // between the level axis's labels
    QRectF plot;
    std::vector<ChartText> levelLabels; // bottom to top
    ChartText levelUnit;
    std::vector<ChartText> decadeLabels; // under the plot, as many as stand apart
    ChartText distanceUnit;
    std::vector<double> sensitivityY; // each sensitivity's line, in the receiver's order
    std::vector<QRectF> sensitivityLabels; // and its label, right of the plot
    QRectF distanceLabel; // above the plot, over the distance typed
    std::vector<LegendEntry> legend; // the level's line, then the 10 dB under it
    QRectF legendArea; // what the legend's lines take

    double xOf(double km) const;
    double yOf(double level) const;
    // Every text's rectangle: the axes', the sensitivities', the distance's and the legend's.
    std::vector<QRectF> texts() const;
};
ChartLayout layOutChart(const QFontMetricsF &metrics, const QRectF &area,
    const LinkAnalysis &analysis, char separator,
    const Receiver &receiver = standardReceivers().front());

// Label centres as near as they can be to `wanted` (ascending), kept `gap` apart and within
// `top` to `bottom`, in the same order.
std::vector<double> spreadLabels(std::vector<double> wanted, double gap, double top, double bottom);

// The figures written with `separator` as the decimal separator.
void drawLevelChart(QPainter &painter, const QRectF &area, const LinkAnalysis &analysis,
    char separator, const Receiver &receiver = standardReceivers().front());

} // namespace Link
