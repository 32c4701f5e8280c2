/*
 * Lays out and paints the level chart. layOutChart derives the distance span and the level range,
 * then carves the area into legend, label rows, label columns and plot, and marks the ChartLayout
 * readable only when every step fits. drawLevelChart builds that layout from the receiver it
 * draws. It then paints grid, shaded zone, sensitivity lines, distance, level, frame, labels and
 * legend in that order, with straight lines snapped to device pixels by PixelGrid, between a save
 * and a restore of the painter.
 */
#include "link/paper/chartpainter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>

#include "link/paper/axisstep.h"
#include "numtext/numtext.h"
#include "platform/text.h"

namespace Link {

namespace {

    // The axis's far end is clamped into these bounds; axisStart is its near end unless a shorter
    // distance typed needs a lower decade.
    constexpr double shortestAxisEnd = 10; // km
    constexpr double longestAxisEnd = 1e6; // km
    constexpr double axisStart = 0.1; // km
    // A level axis longer than this shows a note instead of a line no one could read.
    constexpr double longestLevelSpan = 1e5; // dB

    // Lines fall on whole device pixels: a line of odd width in device pixels is centred on a
    // pixel, one of even width on a pixel's edge.
    class PixelGrid
    {
    public:
        // Built from the transform in force when constructed. The vertical scale's magnitude,
        // floored at 1e-6, turns a logical line width into device pixels: at a scale of 2 a line
        // is 2 device pixels wide, and never under 1.
        explicit PixelGrid(const QPainter &painter)
            : m_toDevice(painter.deviceTransform())
        {
            m_scale = std::max<qreal>(std::fabs(m_toDevice.m22()), 1e-6);
            m_lineWidth = std::max(1, qRound(m_scale));
        }

        int lineWidth(int thickness = 1) const { return m_lineWidth * thickness; }

        qreal x(qreal logical, int thickness = 1) const
        {
            return snap(logical, m_toDevice.m11(), m_toDevice.dx(), thickness);
        }
        qreal y(qreal logical, int thickness = 1) const
        {
            return snap(logical, m_toDevice.m22(), m_toDevice.dy(), thickness);
        }

        // Cosmetic, so its width stays the device pixels lineWidth counted; the flat cap ends a
        // line at its snapped end points.
        QPen pen(QRgb colour, int thickness = 1, Qt::PenStyle style = Qt::SolidLine) const
        {
            QPen pen(QColor(colour), lineWidth(thickness), style, Qt::FlatCap);
            pen.setCosmetic(true);
            return pen;
        }

    private:
        // With scale 1, offset 0 and a 1-pixel line, 10.3 snaps to 10.5, a pixel's centre; at
        // scale 2 the line is 2 pixels wide, so device 20.6 rounds to the edge 21, which maps back
        // to 10.5. A zero scale cannot be inverted, so the value passes unchanged.
        qreal snap(qreal logical, qreal scale, qreal offset, int thickness) const
        {
            if (scale == 0)
                return logical;
            const qreal device = logical * scale + offset;
            const qreal snapped =
                lineWidth(thickness) % 2 == 1 ? std::floor(device) + 0.5 : std::round(device);
            return (snapped - offset) / scale;
        }

        QTransform m_toDevice;
        qreal m_scale = 1;
        int m_lineWidth = 1;
    };

    QString text(const std::string &utf8)
    {
        return Platform::fromStd(utf8);
    }

    // A decade's label: "0,1", "1", "10", "1000".
    QString decadeLabel(int exponent, char separator)
    {
        // Exponent 3 gives 1 and three zeros; -3 gives 0, the separator, two zeros and 1.
        if (exponent >= 0)
            return QStringLiteral("1") + QString(exponent, QLatin1Char('0'));
        return QStringLiteral("0") + QLatin1Char(separator)
            + QString(-exponent - 1, QLatin1Char('0')) + QStringLiteral("1");
    }

} // namespace

namespace {

    // A positive distance under 0.1 km moves the near end down to its decade, so 0.03 km gives
    // 0.01. The far end is the longest reach, or 1e6 km without one, clamped to 10..1e6. A
    // distance whose 1.25 times passes that end then widens it, so 20 km with a 12 km reach ends
    // at 25 km. A non-finite product leaves the end as clamped.
    ChartSpan spanOf(const LinkAnalysis &analysis, const OptionalFigure &longest)
    {
        ChartSpan span;
        const double d = analysis.distanceKm;
        span.fromKm =
            d > 0 && d < axisStart ? std::pow(10.0, std::floor(std::log10(d))) : axisStart;
        span.toKm =
            std::clamp(longest ? *longest : longestAxisEnd, shortestAxisEnd, longestAxisEnd);
        // The distance typed stays on the chart.
        if (d * 1.25 > span.toKm && std::isfinite(d * 1.25))
            span.toKm = d * 1.25;
        return span;
    }

} // namespace

ChartSpan chartSpan(const LinkAnalysis &analysis)
{
    return spanOf(analysis, analysis.reach.back().reachKm);
}

ChartSpan chartSpan(const LinkAnalysis &analysis, const Receiver &receiver)
{
    // Starting at 0, the reach is taken at the most negative sensitivity, or at 0 dBm when there
    // are no rates or none below zero: rates of -82 and -95 dBm give -95.
    double weakest = 0;
    for (const ReceiverRate &rate : receiver.rates)
        weakest = std::min(weakest, rate.sensitivityDbm);
    return spanOf(analysis, reachAt(analysis, weakest).reachKm);
}

namespace {

    // A level's text on a line: "-82 dBm, 11 Mbps".
    QString sensitivityLabel(const ReceiverRate &rate, char separator)
    {
        return text(sensitivityDbmText(rate.sensitivityDbm, separator) + " dBm, " + rate.name);
    }

    QString distanceText(const LinkAnalysis &analysis, char separator)
    {
        return text(NumText::str(analysis.distanceKm, 3, 2, separator)) + QStringLiteral(" km");
    }

    // The legend's texts, in the order drawLevelChart reads back: entry 0 is the level's line,
    // entry 1 the shaded zone.
    const QString levelLegend = QStringLiteral("nível da direção mais fraca");
    const QString zoneLegend = QStringLiteral("10 dB abaixo do nível");
    const QString levelUnitText = QStringLiteral("dBm");
    const QString distanceUnitText = QStringLiteral("km");
    constexpr qreal leadWidth = 10; // from a line's end to its label
    constexpr qreal tickGap = 8; // at least, between two labels of the distance axis

    // The weaker direction's level at a distance; one beyond a double is not a number.
    double levelAt(const LinkAnalysis &analysis, double km)
    {
        // A NaN here makes layOutChart's range non-finite, so the chart comes out unreadable.
        return weakerLevelAt(analysis, km).value_or(std::numeric_limits<double>::quiet_NaN());
    }

    QString levelText(double level)
    {
        return QString::number(level, 'f', 0);
    }

} // namespace

// Logarithmic: 0.1 to 1000 km spans 4 decades, so 10 km, 2 decades in, falls at the plot's middle.
// Zero or negative distances have no logarithm.
double ChartLayout::xOf(double km) const
{
    const double logFrom = std::log10(span.fromKm);
    return plot.left()
        + (std::log10(km) - logFrom) / (std::log10(span.toKm) - logFrom) * plot.width();
}

// Linear and downward: with topLevel -40, bottomLevel -100 and a plot 300 high, -70 dBm lands 150
// below the top; levels outside the range fall outside the plot.
double ChartLayout::yOf(double level) const
{
    return plot.top() + (topLevel - level) / (topLevel - bottomLevel) * plot.height();
}

std::vector<QRectF> ChartLayout::texts() const
{
    std::vector<QRectF> all { levelUnit.rect, distanceUnit.rect, distanceLabel };
    for (const ChartText &t : levelLabels)
        all.push_back(t.rect);
    for (const ChartText &t : decadeLabels)
        all.push_back(t.rect);
    all.insert(all.end(), sensitivityLabels.begin(), sensitivityLabels.end());
    for (const LegendEntry &e : legend) {
        all.push_back(e.swatch);
        all.push_back(e.label.rect);
    }
    return all;
}

// The forward pass pushes each centre to at least a gap below the one before, and the first to
// half a gap under top. The backward pass pulls each to at least a gap above the next, and the
// last to half a gap over bottom. Wanted 10, 12, 50 with gap 5 in 0..100 gives 10, 15, 50. When
// the labels need more room than top to bottom, the backward pass wins and the first can end above
// top.
std::vector<double> spreadLabels(std::vector<double> wanted, double gap, double top, double bottom)
{
    const std::size_t n = wanted.size();
    for (std::size_t i = 0; i < n; ++i)
        wanted[i] = std::max(wanted[i], i == 0 ? top + gap / 2 : wanted[i - 1] + gap);
    for (std::size_t i = n; i-- > 0;)
        wanted[i] = std::min(wanted[i], i + 1 == n ? bottom - gap / 2 : wanted[i + 1] - gap);
    return wanted;
}

// From the outside in: the legend's lines at the bottom, then the decades' row over them; the
// unit's row at the top, with the distance's name; the level's labels and the sensitivities'
// column at the sides. What is left is the plot.
ChartLayout layOutChart(const QFontMetricsF &metrics, const QRectF &area,
    const LinkAnalysis &analysis, char separator, const Receiver &receiver)
{
    ChartLayout layout;
    layout.span = chartSpan(analysis, receiver);
    const double startLevel = levelAt(analysis, layout.span.fromKm);
    const double endLevel = levelAt(analysis, layout.span.toKm);
    double highestSensitivity = strongestSensitivityDbm;
    double lowestSensitivity = weakestSensitivityDbm;
    if (!receiver.rates.empty()) {
        const auto [low, high] = std::minmax_element(receiver.rates.begin(), receiver.rates.end(),
            [](const ReceiverRate &a, const ReceiverRate &b) {
                return a.sensitivityDbm < b.sensitivityDbm;
            });
        highestSensitivity = high->sensitivityDbm;
        lowestSensitivity = low->sensitivityDbm;
    }
    // The range holds the level at both ends, 5 dB beyond every sensitivity, and the shaded zone
    // fadeMarginDb under the far end's level: a start of -40 dBm with a highest sensitivity of -70
    // gives a top of -40.
    double top = std::max(startLevel, highestSensitivity + 5);
    double bottom = std::min(endLevel - fadeMarginDb, lowestSensitivity - 5);
    // Returns with plot still null, which drawLevelChart answers with its out-of-scale note; a
    // plot too narrow at the next check does the same.
    if (!std::isfinite(top) || !std::isfinite(bottom) || top - bottom > longestLevelSpan)
        return layout;

    const qreal lineHeight = metrics.height();
    const qreal labelHeight = metrics.ascent() + metrics.descent();
    // The columns beside the plot: the level's labels (the widest of its ends) and the unit; the
    // sensitivities' labels with their leads, and room for the last decade's label to overhang.
    const double roughStep = niceStep(top - bottom, 6);
    qreal levelColumn = metrics.horizontalAdvance(levelUnitText);
    for (const double end :
        { std::floor(bottom / roughStep) * roughStep, std::ceil(top / roughStep) * roughStep })
        levelColumn = std::max(levelColumn, metrics.horizontalAdvance(levelText(end)));
    qreal labels = 0;
    for (const ReceiverRate &rate : receiver.rates)
        labels = std::max(labels, metrics.horizontalAdvance(sensitivityLabel(rate, separator)));
    // The 1e-9 keeps an exact power of ten, whose logarithm can come out just under a whole
    // number, on its own decade.
    const qreal lastDecadeWidth = metrics.horizontalAdvance(
        decadeLabel(static_cast<int>(std::floor(std::log10(layout.span.toKm) + 1e-9)), separator));
    const qreal unitRoom =
        lastDecadeWidth / 2 + tickGap + metrics.horizontalAdvance(distanceUnitText) + 2;
    const qreal right = area.right() - std::max(leadWidth + labels + 4, unitRoom);
    const qreal left = area.left() + levelColumn + 8;
    if (right - left < 20)
        return layout;

    // Laid out at the area's bottom first, since its height depends on how many lines the width
    // breaks it into, then lifted by that height so its last line ends at the bottom.
    layout.legend = layOutLegend(
        metrics, { levelLegend, zoneLegend }, QPointF(left, area.bottom()), area.right() - left);
    const double legendLines = legendHeight(metrics, layout.legend);
    for (LegendEntry &e : layout.legend) {
        e.swatch.translate(0, -legendLines);
        e.label.rect.translate(0, -legendLines);
    }
    layout.legendArea = QRectF(left, area.bottom() - legendLines, area.right() - left, legendLines);
    // Under the plot: the decades' row, below the lowest level's label, which stands half a line
    // under the plot's edge; then 2 units of gap above the legend.
    const qreal decadeGap = std::max<qreal>(4, lineHeight / 2 + 1);
    const qreal plotBottom = layout.legendArea.top() - 2 - lineHeight - decadeGap;
    // Over the plot: the unit's row, and half a line more, so the top level's label stays clear.
    const qreal plotTop = area.top() + lineHeight + std::max<qreal>(4, lineHeight / 2 + 2);
    layout.plot = QRectF(QPointF(left, plotTop), QPointF(right, plotBottom));
    // Here plot is already set, so drawLevelChart skips the note and leaves just the background.
    if (layout.plot.width() < 20 || layout.plot.height() < 20)
        return layout;

    // The level's labels, as many as the plot's height takes apart.
    int parts = 6;
    // Each pass rounds the range out to whole steps. Fewer parts are tried while one step is
    // shorter than a line plus 2, down to 2 parts. A 60 dB range on a plot 40 high makes 10 dB
    // steps 6.7 units tall, too tight for a 14-unit line, so the step grows.
    do {
        layout.levelStep = niceStep(top - bottom, parts);
        layout.topLevel = std::ceil(top / layout.levelStep) * layout.levelStep;
        layout.bottomLevel = std::floor(bottom / layout.levelStep) * layout.levelStep;
        --parts;
    } while (parts > 1
        && layout.plot.height() * layout.levelStep / (layout.topLevel - layout.bottomLevel)
            < lineHeight + 2);
    layout.readable = true;
    const qreal labelRight = layout.plot.left() - 4;
    // Half a step of slack keeps rounding in the repeated sums from dropping the top label.
    for (double v = layout.bottomLevel; v <= layout.topLevel + layout.levelStep / 2;
         v += layout.levelStep)
        layout.levelLabels.push_back(
            rightAlignedText(metrics, levelText(v), labelRight, layout.yOf(v)));
    layout.levelUnit =
        rightAlignedText(metrics, levelUnitText, labelRight, area.top() + lineHeight / 2);

    // The decades under the plot, thinned until their labels stand apart, and the unit after the
    // last of them.
    const double logFrom = std::log10(layout.span.fromKm);
    const double logTo = std::log10(layout.span.toKm);
    const int firstDecade = static_cast<int>(std::ceil(logFrom - 1e-9));
    const int lastDecade = static_cast<int>(std::floor(logTo + 1e-9));
    std::vector<ChartText> row;
    for (int e = firstDecade; e <= lastDecade; ++e)
        row.push_back(centredText(metrics, decadeLabel(e, separator), layout.xOf(std::pow(10.0, e)),
            layout.plot.bottom() + decadeGap));
    const qreal unitWidth = metrics.horizontalAdvance(distanceUnitText);
    layout.decadeLabels =
        thinnedRow(row, tickGap, area.left(), area.right() - tickGap - unitWidth - 2);
    // km follows whichever lies further right, the plot's edge or the last label kept, so it never
    // meets that label.
    const qreal unitLeft =
        std::max(layout.plot.right(),
            layout.decadeLabels.empty() ? layout.plot.right()
                                        : layout.decadeLabels.back().rect.right())
        + tickGap;
    layout.distanceUnit = {
        QRectF(unitLeft, layout.plot.bottom() + decadeGap, unitWidth, lineHeight), distanceUnitText
    };

    const qreal distanceWidth = metrics.horizontalAdvance(distanceText(analysis, separator));
    // Centred over the distance but kept within the plot's width, on the top row with the level's
    // unit.
    const qreal distanceX = std::clamp(layout.xOf(analysis.distanceKm) - distanceWidth / 2,
        layout.plot.left(), layout.plot.right() - distanceWidth);
    layout.distanceLabel = QRectF(distanceX, area.top(), distanceWidth, lineHeight);

    // The labels' column runs from the top to the plot's bottom edge; close lines push their
    // labels apart, in the lines' order from the top (the fastest rate's line is the highest).
    std::vector<std::size_t> order(receiver.rates.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Highest sensitivity first: yOf grows as the level falls, so the lines come out in ascending
    // y, as spreadLabels needs. The stable sort keeps equal sensitivities in the receiver's order.
    std::stable_sort(order.begin(), order.end(), [&receiver](std::size_t a, std::size_t b) {
        return receiver.rates[a].sensitivityDbm > receiver.rates[b].sensitivityDbm;
    });
    std::vector<double> lines;
    for (const std::size_t i : order)
        lines.push_back(layout.yOf(receiver.rates[i].sensitivityDbm));
    const std::vector<double> centres =
        spreadLabels(lines, labelHeight + 1, area.top(), layout.plot.bottom() + 4);
    layout.sensitivityY.resize(order.size());
    layout.sensitivityLabels.resize(order.size());
    // Results go back at the rate's own index i, so both vectors follow receiver.rates rather than
    // the sorted order.
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::size_t i = order[k];
        layout.sensitivityY[i] = lines[k];
        layout.sensitivityLabels[i] = QRectF(layout.plot.right() + leadWidth,
            centres[k] - labelHeight / 2,
            metrics.horizontalAdvance(sensitivityLabel(receiver.rates[i], separator)), labelHeight);
    }
    return layout;
}

void drawLevelChart(QPainter &painter, const QRectF &area, const LinkAnalysis &analysis,
    char separator, const Receiver &receiver)
{
    // Paired with a restore on both return paths, so the clip, pens and render hints set here stay
    // inside this call.
    painter.save();
    painter.setClipRect(area);
    painter.fillRect(area, QColor(ChartColours::background));
    const PixelGrid grid(painter);
    const QFontMetricsF metrics(painter.font(), painter.device());
    const ChartLayout layout = layOutChart(metrics, area, analysis, separator, receiver);
    if (!layout.readable) {
        painter.setPen(QColor(ChartColours::axis));
        // A layout that has a plot but is unreadable only lacked room, so it gets no note.
        if (layout.plot.isNull())
            painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap,
                QStringLiteral("Nível fora de escala: o gráfico não o alcança."));
        painter.restore();
        return;
    }
    const QRectF &plot = layout.plot;
    const ChartSpan &span = layout.span;
    const double top = layout.topLevel;
    const double bottom = layout.bottomLevel;
    const double step = layout.levelStep;
    const auto xOf = [&layout](double km) { return layout.xOf(km); };
    const auto yOf = [&layout](double level) { return layout.yOf(level); };
    const double startLevel = levelAt(analysis, span.fromKm);
    const double endLevel = levelAt(analysis, span.toKm);
    const double logFrom = std::log10(span.fromKm);
    const double logSpan = std::log10(span.toKm) - logFrom;

    // Grid: the decades and the level steps.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(grid.pen(ChartColours::grid));
    // Every decade in the span gets a line, including those whose labels thinnedRow dropped.
    const int firstDecade = static_cast<int>(std::ceil(logFrom - 1e-9));
    const int lastDecade = static_cast<int>(std::floor(logFrom + logSpan + 1e-9));
    for (int e = firstDecade; e <= lastDecade; ++e) {
        const qreal x = grid.x(xOf(std::pow(10.0, e)));
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }
    // Inner steps only: the bottom and top levels lie on the frame drawn later.
    for (double v = bottom + step; v < top - step / 2; v += step) {
        const qreal y = grid.y(yOf(v));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }

    // The 10 dB under the level. A sensitivity line inside it is reached with less than 10 dB to
    // spare.
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.save();
    painter.setClipRect(plot, Qt::IntersectClip);
    // The level at the two axis ends and the same points fadeMarginDb lower: a band of even depth
    // under the level's straight line.
    const QPolygonF zone { QPointF(xOf(span.fromKm), yOf(startLevel)),
        QPointF(xOf(span.toKm), yOf(endLevel)),
        QPointF(xOf(span.toKm), yOf(endLevel - fadeMarginDb)),
        QPointF(xOf(span.fromKm), yOf(startLevel - fadeMarginDb)) };
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(ChartColours::fadeZone));
    painter.drawPolygon(zone);
    painter.restore();

    // The sensitivities, each line led to its label right of the plot.
    for (std::size_t i = 0; i < receiver.rates.size(); ++i) {
        // sensitivityY and sensitivityLabels are indexed by the rate's position, so the layout
        // must come from this same receiver, as it does above.
        const qreal y = grid.y(layout.sensitivityY[i]);
        const QRectF &label = layout.sensitivityLabels[i];
        // The horizontal line is snapped and drawn unantialiased. The lead, slanted when
        // spreadLabels moved the label off its line, is antialiased.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(grid.pen(ChartColours::sensitivity));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.drawLine(QPointF(plot.right(), y), QPointF(label.left() - 2, label.center().y()));
        painter.setPen(QColor(ChartColours::sensitivity));
        painter.drawText(QPointF(label.left(), label.top() + metrics.ascent()),
            sensitivityLabel(receiver.rates[i], separator));
    }

    // The distance typed, named above the plot.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const qreal distanceX = grid.x(xOf(analysis.distanceKm));
    painter.setPen(grid.pen(ChartColours::distance, 1, Qt::DashLine));
    painter.drawLine(QPointF(distanceX, plot.top()), QPointF(distanceX, plot.bottom()));
    painter.setPen(QColor(ChartColours::distance));
    painter.drawText(
        QPointF(layout.distanceLabel.left(), layout.distanceLabel.top() + metrics.ascent()),
        distanceText(analysis, separator));

    // The level.
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.save();
    painter.setClipRect(plot, Qt::IntersectClip);
    painter.setPen(grid.pen(ChartColours::level, 2));
    painter.drawLine(
        QPointF(xOf(span.fromKm), yOf(startLevel)), QPointF(xOf(span.toKm), yOf(endLevel)));
    painter.setBrush(QColor(ChartColours::level));
    const qreal dot = 3;
    // Clipped with the line, so a dot at a level off the plot is hidden.
    painter.drawEllipse(QPointF(xOf(analysis.distanceKm), yOf(analysis.weakerLevelDbm)), dot, dot);
    painter.restore();

    // Frame and axis labels.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(grid.pen(ChartColours::axis));
    painter.setBrush(Qt::NoBrush);
    // Each corner is snapped, so the frame falls on the same device pixels as lines snapped at the
    // plot's edges.
    painter.drawRect(QRectF(QPointF(grid.x(plot.left()), grid.y(plot.top())),
        QPointF(grid.x(plot.right()), grid.y(plot.bottom()))));
    painter.setPen(QColor(ChartColours::axis));
    for (const ChartText &label : layout.levelLabels)
        drawChartText(painter, metrics, label);
    drawChartText(painter, metrics, layout.levelUnit);
    for (const ChartText &label : layout.decadeLabels)
        drawChartText(painter, metrics, label);
    drawChartText(painter, metrics, layout.distanceUnit);

    // The legend, under the axis.
    const LegendEntry &levelEntry = layout.legend.at(0);
    // layOutLegend gives one entry per text, so the two texts passed in layOutChart sit at 0 and
    // 1.
    const LegendEntry &zoneEntry = layout.legend.at(1);
    const qreal middle = levelEntry.swatch.center().y();
    painter.setPen(grid.pen(ChartColours::level, 2));
    // Snapped for thickness 2, whose device width is always even, so the line lands on a pixel
    // edge.
    painter.drawLine(QPointF(levelEntry.swatch.left(), grid.y(middle, 2)),
        QPointF(levelEntry.swatch.right(), grid.y(middle, 2)));
    painter.fillRect(zoneEntry.swatch.adjusted(0, 2, 0, -2), QColor(ChartColours::fadeZone));
    painter.setPen(QColor(ChartColours::axis));
    for (const LegendEntry &entry : layout.legend)
        drawChartText(painter, metrics, entry.label);
    painter.restore();
}

} // namespace Link
