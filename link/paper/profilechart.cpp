/*
 * Lays out and paints a terrain profile between two stations: ground raised by the earth's bulge,
 * clutter on it, the first Fresnel zone, the line of sight, the masts and the worst point.
 * `layOutProfile` works out the height and distance ranges, the plot rectangle, the axis labels
 * and the legend from the font metrics, and sets `readable` only when everything fits.
 * `drawProfileChart` uses that layout and its `xOf`/`yOf` mappings to paint fills first and lines
 * over them, then the frame, labels and legend. The legend's entries are drawn in the order of the
 * mark array whose names laid them out.
 */
#include "link/paper/profilechart.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>

#include "link/paper/axisstep.h"
#include "numtext/numtext.h"
#include "platform/text.h"

namespace Link {

namespace {

    // The ground raised by the bulge, and what stands on it.
    double baseOf(const ProfilePoint &p)
    {
        // The bulge is added to the ground so the ground is drawn relative to a straight line of
        // sight.
        return p.groundM + p.bulgeM;
    }
    double topOf(const ProfilePoint &p)
    {
        return baseOf(p) + p.clutterM;
    }

    QString number(double value, int decimals, char separator)
    {
        return Platform::fromStd(NumText::str(value, 1, decimals, separator));
    }

    // The decimals that tell apart the labels of a step.
    int decimalsOf(double step)
    {
        // E.g. a step of 0.05 gives 2 decimals, 0.5 gives 1, and 2 gives 0.
        return step < 1 ? (step < 0.1 ? 2 : 1) : 0;
    }

    // What the legend names, in the order of its entries.
    enum class Mark { Ground, Clutter, Bulge, Zone, ClearShare, Sight, Worst };
    struct MarkName
    {
        Mark mark;
        const char *name;
    };
    // Each entry pairs a mark with its label, and the legend uses the array's order, so
    // `drawProfileChart` can index the same array by legend position.
    constexpr MarkName shortLegend[] = { { Mark::Ground, "terreno com a curvatura da Terra" },
        { Mark::Zone, "1ª zona de Fresnel" }, { Mark::Sight, "linha de visada" } };
    constexpr MarkName fullLegend[] = { { Mark::Ground, "terreno com a curvatura da Terra" },
        { Mark::Clutter, "obstáculos sobre o terreno" }, { Mark::Bulge, "curvatura da Terra" },
        { Mark::Zone, "1ª zona de Fresnel" }, { Mark::ClearShare, "60 % da 1ª zona" },
        { Mark::Sight, "linha de visada" }, { Mark::Worst, "pior ponto" } };

    template <std::size_t N> QStringList names(const MarkName (&marks)[N])
    {
        QStringList list;
        for (const MarkName &m : marks)
            list << QString::fromUtf8(m.name);
        return list;
    }

    const QString heightUnitText = QStringLiteral("m");
    const QString distanceUnitText = QStringLiteral("km de A");
    constexpr qreal tickGap = 8; // at least, between two labels of the distance axis

} // namespace

double ProfileLayout::xOf(double km) const
{
    // A zero distance puts every point at the plot's left edge instead of dividing by zero.
    return plot.left() + (distanceKm > 0 ? km / distanceKm : 0) * plot.width();
}

double ProfileLayout::yOf(double metres) const
{
    // `highestM` maps to the plot's top and `lowestM` to its bottom; the two are different
    // whenever `readable` is set.
    return plot.top() + (highestM - metres) / (highestM - lowestM) * plot.height();
}

// Gathers the rectangle of every text and legend swatch in the layout: both units, all axis
// labels, and each legend entry's swatch and label.
std::vector<QRectF> ProfileLayout::texts() const
{
    std::vector<QRectF> all { heightUnit.rect, distanceUnit.rect };
    for (const ChartText &t : heightLabels)
        all.push_back(t.rect);
    for (const ChartText &t : distanceLabels)
        all.push_back(t.rect);
    for (const LegendEntry &e : legend) {
        all.push_back(e.swatch);
        all.push_back(e.label.rect);
    }
    return all;
}

// From the outside in, as the level chart: the legend's lines at the bottom, the distances' row
// over them, the units' row at the top, the heights' labels at the left; what is left is the plot.
ProfileLayout layOutProfile(const QFontMetricsF &metrics, const QRectF &area,
    const ProfileResult &profile, char separator, ProfileLegend legend)
{
    // `readable` is set only at the end of the checks below; each early return leaves a layout
    // that `drawProfileChart` does not draw.
    ProfileLayout layout;
    if (profile.points.size() < 2)
        return layout;
    // The low end comes from bare ground only. The high end also covers the top of the Fresnel
    // zone and the top of the clutter.
    double low = profile.points.front().groundM;
    double high = profile.points.front().lineOfSightM;
    for (const ProfilePoint &p : profile.points) {
        low = std::min(low, p.groundM);
        high = std::max({ high, p.lineOfSightM + p.fresnelRadiusM, topOf(p) });
    }
    // Padding of 5 % of the range, at least 1 m, so a flat profile still has height. The ends are
    // rounded out to multiples of `span`. E.g. low 100, high 300: margin 10; if `niceStep` gives
    // 50, the axis runs from floor(90 / 50) × 50 = 50 to ceil(310 / 50) × 50 = 350.
    const double margin = std::max(1.0, (high - low) * 0.05);
    const double span = niceStep(high - low + 2 * margin, 6);
    layout.lowestM = std::floor((low - margin) / span) * span;
    layout.highestM = std::ceil((high + margin) / span) * span;
    layout.distanceKm = profile.points.back().distanceKm;
    // Written as negated comparisons so a NaN range or distance also returns early.
    if (!(layout.highestM > layout.lowestM) || !(layout.distanceKm > 0))
        return layout;

    const qreal lineHeight = metrics.height();
    const int heightDecimals = decimalsOf(niceStep(layout.highestM - layout.lowestM, 6));
    // The label column is as wide as the widest of the unit and the two end labels, plus 8 pixels
    // before the plot.
    qreal labelColumn = metrics.horizontalAdvance(heightUnitText);
    for (const double end : { layout.lowestM, layout.highestM })
        labelColumn = std::max(
            labelColumn, metrics.horizontalAdvance(number(end, heightDecimals, separator)));
    const qreal left = area.left() + labelColumn + 8;
    // Room on the right for the last distance's label, centred on the plot's right edge.
    const qreal lastLabel =
        metrics.horizontalAdvance(number(layout.distanceKm, 2, separator)) / 2 + 2;
    const qreal right = area.right() - std::max<qreal>(10, lastLabel);
    // The plot must be at least 20 pixels wide and as wide as the distance unit's text.
    if (right - left < std::max<qreal>(20, metrics.horizontalAdvance(distanceUnitText)))
        return layout;

    layout.legend = legend == ProfileLegend::Full
        ? layOutLegend(metrics, names(fullLegend), QPointF(left, 0), area.right() - left)
        : layOutLegend(metrics, names(shortLegend), QPointF(left, 0), area.right() - left);
    const double legendLines = legendHeight(metrics, layout.legend);
    // Legend entries are laid out from y = 0 and then moved down so their lines end at the area's
    // bottom.
    for (LegendEntry &e : layout.legend) {
        e.swatch.translate(0, area.bottom() - legendLines);
        e.label.rect.translate(0, area.bottom() - legendLines);
    }
    // The top line holds the units, with a gap of at least 4 pixels before the plot.
    const qreal plotTop = area.top() + lineHeight + std::max<qreal>(4, lineHeight / 2 + 2);
    // The distances' row stands below the lowest height's label, half a line under the plot.
    const qreal distanceGap = std::max<qreal>(4, lineHeight / 2 + 1);
    const qreal plotBottom = area.bottom() - legendLines - 2 - lineHeight - distanceGap;
    layout.plot = QRectF(QPointF(left, plotTop), QPointF(right, plotBottom));
    // Below 20 pixels of plot height the chart is not drawn.
    if (layout.plot.height() < 20)
        return layout;
    layout.readable = true;

    // The heights' labels, as many as the plot's height takes apart.
    double heightStep = 0;
    // Tries 6 parts first and takes fewer until labels are at least a line plus 2 pixels apart.
    // E.g. plot 200 px, range 300 m: if the step is 50, labels are 200 × 50 / 300 ≈ 33 px apart.
    for (int parts = 6; parts >= 1; --parts) {
        heightStep = niceStep(layout.highestM - layout.lowestM, parts);
        if (layout.plot.height() * heightStep / (layout.highestM - layout.lowestM)
            >= lineHeight + 2)
            break;
    }
    const qreal labelRight = layout.plot.left() - 4;
    // Half a step of slack lets floating-point sums still reach the top label.
    for (double m = layout.lowestM; m <= layout.highestM + heightStep / 2; m += heightStep)
        layout.heightLabels.push_back(rightAlignedText(
            metrics, number(m, decimalsOf(heightStep), separator), labelRight, layout.yOf(m)));
    // The unit sits in the top row, right-aligned over the height labels.
    layout.heightUnit =
        rightAlignedText(metrics, heightUnitText, labelRight, area.top() + lineHeight / 2);
    layout.distanceUnit = {
        QRectF(layout.plot.right() - metrics.horizontalAdvance(distanceUnitText), area.top(),
            metrics.horizontalAdvance(distanceUnitText), lineHeight),
        distanceUnitText
    };

    // The distances, at the roundest step whose labels stand apart within the area.
    for (int parts = 8; parts >= 1; --parts) {
        const double step = niceStep(layout.distanceKm, parts);
        std::vector<ChartText> row;
        std::vector<double> ticks;
        // Ticks run from 0 to the link's distance, with half a step of slack so the end is not
        // lost to rounding.
        for (double km = 0; km <= layout.distanceKm + step / 2; km += step) {
            row.push_back(centredText(metrics, number(km, decimalsOf(step), separator),
                layout.xOf(km), layout.plot.bottom() + distanceGap));
            ticks.push_back(km);
        }
        // A step is kept only if thinning drops none of its labels. With one part the row is kept
        // as it is, so the chart always has distance labels once readable.
        if (thinnedRow(row, tickGap, area.left(), area.right()).size() == row.size()
            || parts == 1) {
            layout.distanceLabels = row;
            layout.distanceTicks = ticks;
            break;
        }
    }
    return layout;
}

void drawProfileChart(QPainter &painter, const QRectF &area, const ProfileResult &profile,
    char separator, ProfileLegend legend)
{
    painter.save();
    // Everything, including the background, is clipped to the area, so nothing spills into the
    // page around it.
    painter.setClipRect(area);
    painter.fillRect(area, QColor(ProfileColours::background));
    const QFontMetricsF metrics(painter.font(), painter.device());
    const ProfileLayout layout = layOutProfile(metrics, area, profile, separator, legend);
    if (!layout.readable) {
        painter.restore();
        return;
    }
    const QRectF &plot = layout.plot;
    const auto x = [&layout](double km) { return layout.xOf(km); };
    const auto y = [&layout](double m) { return layout.yOf(m); };

    // Grid at the labelled heights and distances.
    painter.setPen(QPen(QColor(ProfileColours::grid), 0));
    for (const ChartText &label : layout.heightLabels)
        painter.drawLine(QPointF(plot.left(), label.rect.center().y()),
            QPointF(plot.right(), label.rect.center().y()));
    for (const double km : layout.distanceTicks)
        painter.drawLine(QPointF(x(km), plot.top()), QPointF(x(km), plot.bottom()));

    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.save();
    // The marks are clipped to the plot, so points beyond the rounded range cannot cross the
    // frame.
    painter.setClipRect(plot, Qt::IntersectClip);
    // The first Fresnel zone around the line of sight.
    QPolygonF zone;
    // The upper edge runs forward and the lower edge back, so the polygon closes as a band around
    // the line of sight.
    for (const ProfilePoint &p : profile.points)
        zone << QPointF(x(p.distanceKm), y(p.lineOfSightM + p.fresnelRadiusM));
    for (auto p = profile.points.rbegin(); p != profile.points.rend(); ++p)
        zone << QPointF(x(p->distanceKm), y(p->lineOfSightM - p->fresnelRadiusM));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(ProfileColours::fresnel));
    painter.drawPolygon(zone);

    // What stands on the ground, then the ground raised by the bulge, filled to the bottom.
    QPolygonF clutter;
    QPolygonF ground;
    for (const ProfilePoint &p : profile.points) {
        clutter << QPointF(x(p.distanceKm), y(topOf(p)));
        ground << QPointF(x(p.distanceKm), y(baseOf(p)));
    }
    // Both fills are closed one pixel below the plot, so under the clip they reach its bottom edge
    // without a gap.
    const QPointF bottomRight(x(layout.distanceKm), plot.bottom() + 1);
    const QPointF bottomLeft(x(0), plot.bottom() + 1);
    painter.setBrush(QColor(ProfileColours::clutter));
    // The clutter is filled first and the ground over it, so only what stands above the raised
    // ground stays visible.
    painter.drawPolygon(QPolygonF(clutter) << bottomRight << bottomLeft);
    painter.setBrush(QColor(ProfileColours::ground));
    painter.setPen(QPen(QColor(ProfileColours::groundEdge), 1));
    painter.drawPolygon(QPolygonF(ground) << bottomRight << bottomLeft);
    // The bulge alone, over sea level's line raised by it.
    QPolygonF bulge;
    for (const ProfilePoint &p : profile.points)
        bulge << QPointF(x(p.distanceKm), y(layout.lowestM + p.bulgeM));
    painter.setPen(QPen(QColor(ProfileColours::bulge), 1, Qt::DashLine));
    painter.drawPolyline(bulge);

    // 60 % of the zone under the line of sight, and the line itself.
    QPolygonF clearLine;
    QPolygonF sight;
    for (const ProfilePoint &p : profile.points) {
        clearLine << QPointF(x(p.distanceKm), y(p.lineOfSightM - 0.6 * p.fresnelRadiusM));
        sight << QPointF(x(p.distanceKm), y(p.lineOfSightM));
    }
    painter.setPen(QPen(QColor(ProfileColours::clearShare), 1, Qt::DashLine));
    painter.drawPolyline(clearLine);
    // The line of sight is drawn last of the lines, 2 pixels wide, so it stays on top of the zone
    // and the dashed lines.
    painter.setPen(QPen(QColor(ProfileColours::lineOfSight), 2));
    painter.drawPolyline(sight);

    // The masts, from the ground to the antennas.
    painter.setPen(QPen(QColor(ProfileColours::mast), 2));
    const ProfilePoint &a = profile.points.front();
    const ProfilePoint &b = profile.points.back();
    painter.drawLine(
        QPointF(x(a.distanceKm), y(baseOf(a))), QPointF(x(a.distanceKm), y(a.lineOfSightM)));
    painter.drawLine(
        QPointF(x(b.distanceKm), y(baseOf(b))), QPointF(x(b.distanceKm), y(b.lineOfSightM)));

    // The worst point.
    if (profile.worst < profile.points.size()) {
        const ProfilePoint &w = profile.points[profile.worst];
        const QPointF at(x(w.distanceKm), y(topOf(w)));
        painter.setPen(QPen(QColor(ProfileColours::worst), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(at, 4, 4);
        painter.drawLine(at, QPointF(at.x(), y(w.lineOfSightM)));
    }
    painter.restore();

    // Frame and axes.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(ProfileColours::axis), 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot);
    for (const ChartText &label : layout.heightLabels)
        drawChartText(painter, metrics, label);
    drawChartText(painter, metrics, layout.heightUnit);
    for (const ChartText &label : layout.distanceLabels)
        drawChartText(painter, metrics, label);
    drawChartText(painter, metrics, layout.distanceUnit);

    // The legend, under the axis: each mark drawn as in the plot.
    const MarkName *marks = legend == ProfileLegend::Full ? fullLegend : shortLegend;
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (std::size_t i = 0; i < layout.legend.size(); ++i) {
        const QRectF &swatch = layout.legend[i].swatch;
        const QPointF from(swatch.left(), swatch.center().y());
        const QPointF to(swatch.right(), swatch.center().y());
        painter.setBrush(Qt::NoBrush);
        switch (marks[i].mark) {
        case Mark::Ground:
            // Filled marks are drawn 2 pixels shorter at the top and bottom than the swatch, so
            // they read as bands.
            painter.fillRect(swatch.adjusted(0, 2, 0, -2), QColor(ProfileColours::ground));
            break;
        case Mark::Clutter:
            painter.fillRect(swatch.adjusted(0, 2, 0, -2), QColor(ProfileColours::clutter));
            break;
        case Mark::Zone:
            painter.fillRect(swatch.adjusted(0, 2, 0, -2), QColor(ProfileColours::fresnel));
            break;
        case Mark::Bulge:
            painter.setPen(QPen(QColor(ProfileColours::bulge), 1, Qt::DashLine));
            painter.drawLine(from, to);
            break;
        case Mark::ClearShare:
            painter.setPen(QPen(QColor(ProfileColours::clearShare), 1, Qt::DashLine));
            painter.drawLine(from, to);
            break;
        case Mark::Sight:
            painter.setPen(QPen(QColor(ProfileColours::lineOfSight), 2));
            painter.drawLine(from, to);
            break;
        case Mark::Worst:
            painter.setPen(QPen(QColor(ProfileColours::worst), 2));
            painter.drawEllipse(swatch.center(), 4, 4);
            break;
        }
    }
    // Labels are drawn after all the swatches, in the axis colour.
    painter.setPen(QColor(ProfileColours::axis));
    for (const LegendEntry &entry : layout.legend)
        drawChartText(painter, metrics, entry.label);
    painter.restore();
}

} // namespace Link
