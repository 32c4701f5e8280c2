#pragma once

// The texts around a chart's plot, shared by the level chart and the profile chart: each text has
// its own rectangle, so a layout says where every word goes before anything is drawn and a test
// checks that no two meet. The legend is laid out in lines as wide as the room given, broken
// between its entries; the ticks of an axis are thinned until their labels stand apart.

#include <vector>

#include <QRectF>
#include <QString>
#include <QStringList>

class QFontMetricsF;
class QPainter;

namespace Link {

// A text and where it is drawn: left-aligned in `rect`, which is as wide as the text and one line
// of the font high.
struct ChartText
{
    QRectF rect;
    QString text;
};

// One entry of a legend: its swatch (a square one line high) and its text after it.
struct LegendEntry
{
    QRectF swatch;
    ChartText label;
};

// The entries' texts from `topLeft`, in lines at most `width` wide; a text wider than a line is
// elided to fit it.
std::vector<LegendEntry> layOutLegend(
    const QFontMetricsF &metrics, const QStringList &texts, QPointF topLeft, double width);
// The height of the lines the entries take (0 for none).
double legendHeight(const QFontMetricsF &metrics, const std::vector<LegendEntry> &legend);

// A label's rectangle for a text centred on `x` with its top at `top`.
ChartText centredText(const QFontMetricsF &metrics, const QString &text, double x, double top);
// A label's rectangle for a text ending at `right`, centred on `y`.
ChartText rightAlignedText(
    const QFontMetricsF &metrics, const QString &text, double right, double y);

// The labels kept of a row of tick labels (left to right): every `stride`-th, the smallest stride
// that leaves `gap` between neighbours, and none that would run past `left` or `right`.
std::vector<ChartText> thinnedRow(
    const std::vector<ChartText> &labels, double gap, double left, double right);

// Draws the text at its rectangle, in the painter's pen.
void drawChartText(QPainter &painter, const QFontMetricsF &metrics, const ChartText &text);

} // namespace Link
