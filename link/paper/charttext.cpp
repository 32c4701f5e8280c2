/*
 * Builds the rectangles of chart texts from font metrics, each one font height tall and as wide as
 * its text: wrapped legend entries, labels centred on a point or ending at one, and tick rows
 * thinned by stride. drawChartText paints at the rectangle's top plus the ascent, matching those
 * rectangles.
 */
#include "link/paper/charttext.h"

#include <algorithm>
#include <cstddef>

#include <QFontMetricsF>
#include <QPainter>

namespace Link {

namespace {

    constexpr double swatchGap = 6; // between a swatch and its text
    constexpr double entryGap = 16; // between one entry and the next on a line

} // namespace

std::vector<LegendEntry> layOutLegend(
    const QFontMetricsF &metrics, const QStringList &texts, QPointF topLeft, double width)
{
    const double line = metrics.height();
    std::vector<LegendEntry> legend;
    double x = topLeft.x();
    double y = topLeft.y();
    const double right = topLeft.x() + width;
    for (const QString &text : texts) {
        // Each text is elided to what a line leaves after the swatch, so one entry alone fits; a
        // width narrower than the swatch leaves 0.
        const double room = std::max(0.0, width - line - swatchGap);
        const QString shown = metrics.elidedText(text, Qt::ElideRight, room);
        const double entry = line + swatchGap + metrics.horizontalAdvance(shown);
        // Wraps only after something is on the line, so no line is left empty.
        if (x > topLeft.x() && x + entry > right) {
            x = topLeft.x();
            y += line;
        }
        legend.push_back({ QRectF(x, y, line, line),
            { QRectF(x + line + swatchGap, y, metrics.horizontalAdvance(shown), line), shown } });
        x += entry + entryGap;
    }
    return legend;
}

double legendHeight(const QFontMetricsF &metrics, const std::vector<LegendEntry> &legend)
{
    if (legend.empty())
        return 0;
    // From the first swatch's top to the last's, plus one line.
    return legend.back().swatch.top() - legend.front().swatch.top() + metrics.height();
}

ChartText centredText(const QFontMetricsF &metrics, const QString &text, double x, double top)
{
    const double width = metrics.horizontalAdvance(text);
    return { QRectF(x - width / 2, top, width, metrics.height()), text };
}

ChartText rightAlignedText(
    const QFontMetricsF &metrics, const QString &text, double right, double y)
{
    const double width = metrics.horizontalAdvance(text);
    return { QRectF(right - width, y - metrics.height() / 2, width, metrics.height()), text };
}

std::vector<ChartText> thinnedRow(
    const std::vector<ChartText> &labels, double gap, double left, double right)
{
    std::vector<ChartText> inside;
    for (const ChartText &label : labels) {
        if (label.rect.left() >= left && label.rect.right() <= right)
            inside.push_back(label);
    }
    // Labels crossing left or right are dropped first. Strides 1, 2, ... are tried, and the first
    // whose kept labels leave the gap wins: labels at 0-20, 25-45 and 50-70 with gap 8 fail at
    // stride 1 and keep the first and third at stride 2. A stride as large as the count keeps only
    // one label, so the empty result comes only when no label is inside.
    for (std::size_t stride = 1; stride <= inside.size(); ++stride) {
        std::vector<ChartText> kept;
        bool apart = true;
        for (std::size_t i = 0; i < inside.size() && apart; i += stride) {
            if (!kept.empty() && kept.back().rect.right() + gap > inside[i].rect.left())
                apart = false;
            kept.push_back(inside[i]);
        }
        if (apart)
            return kept;
    }
    return {};
}

void drawChartText(QPainter &painter, const QFontMetricsF &metrics, const ChartText &text)
{
    painter.drawText(QPointF(text.rect.left(), text.rect.top() + metrics.ascent()), text.text);
}

} // namespace Link
