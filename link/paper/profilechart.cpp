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
        return p.groundM + p.bulgeM;
    }
    double topOf(const ProfilePoint &p)
    {
        return baseOf(p) + p.clutterM;
    }

    QString number(double value, int decimals)
    {
        return Platform::fromStd(NumText::str(value, 1, decimals));
    }

    const QString groundLegend = QStringLiteral("terreno com a curvatura da Terra");
    const QString zoneLegend = QStringLiteral("1ª zona de Fresnel");
    const QString lineLegend = QStringLiteral("linha de visada");

} // namespace

double ProfileLayout::xOf(double km) const
{
    return plot.left() + (distanceKm > 0 ? km / distanceKm : 0) * plot.width();
}

double ProfileLayout::yOf(double metres) const
{
    return plot.top() + (highestM - metres) / (highestM - lowestM) * plot.height();
}

ProfileLayout layOutProfile(
    const QRectF &area, double lineHeight, double labelWidth, const ProfileResult &profile)
{
    ProfileLayout layout;
    if (profile.points.empty())
        return layout;
    double low = profile.points.front().groundM;
    double high = profile.points.front().lineOfSightM;
    for (const ProfilePoint &p : profile.points) {
        low = std::min(low, p.groundM);
        high = std::max({ high, p.lineOfSightM + p.fresnelRadiusM, topOf(p) });
    }
    const double margin = std::max(1.0, (high - low) * 0.05);
    const double step = niceStep(high - low + 2 * margin, 6);
    layout.lowestM = std::floor((low - margin) / step) * step;
    layout.highestM = std::ceil((high + margin) / step) * step;
    layout.distanceKm = profile.points.back().distanceKm;
    // Above the plot: the unit; under it: the distance axis's labels, then the legend.
    layout.plot = QRectF(QPointF(area.left() + labelWidth + 8, area.top() + lineHeight + 4),
        QPointF(area.right() - 10, area.bottom() - 2 * lineHeight - 10));
    return layout;
}

void drawProfileChart(QPainter &painter, const QRectF &area, const ProfileResult &profile)
{
    painter.save();
    painter.setClipRect(area);
    painter.fillRect(area, QColor(ProfileColours::background));
    const QFontMetricsF metrics(painter.font(), painter.device());
    const qreal lineHeight = metrics.height();
    qreal labelWidth = metrics.horizontalAdvance(QStringLiteral("m"));
    for (const ProfilePoint &p : profile.points)
        labelWidth = std::max(labelWidth,
            metrics.horizontalAdvance(number(std::max(p.lineOfSightM, topOf(p)), 0)) + 4);
    const ProfileLayout layout = layOutProfile(area, lineHeight, labelWidth, profile);
    const QRectF &plot = layout.plot;
    if (profile.points.size() < 2 || plot.width() < 20 || plot.height() < 20) {
        painter.restore();
        return;
    }
    const auto x = [&layout](double km) { return layout.xOf(km); };
    const auto y = [&layout](double m) { return layout.yOf(m); };

    // Grid and axes' steps.
    const double heightStep = niceStep(layout.highestM - layout.lowestM, 6);
    const double distanceStep = niceStep(layout.distanceKm, 8);
    painter.setPen(QPen(QColor(ProfileColours::grid), 0));
    for (double m = layout.lowestM; m <= layout.highestM + heightStep / 2; m += heightStep)
        painter.drawLine(QPointF(plot.left(), y(m)), QPointF(plot.right(), y(m)));
    for (double km = 0; km <= layout.distanceKm + distanceStep / 2; km += distanceStep)
        painter.drawLine(QPointF(x(km), plot.top()), QPointF(x(km), plot.bottom()));

    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.save();
    painter.setClipRect(plot, Qt::IntersectClip);
    // The first Fresnel zone around the line of sight.
    QPolygonF zone;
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
    const QPointF bottomRight(x(layout.distanceKm), plot.bottom() + 1);
    const QPointF bottomLeft(x(0), plot.bottom() + 1);
    painter.setBrush(QColor(ProfileColours::clutter));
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
    for (double m = layout.lowestM; m <= layout.highestM + heightStep / 2; m += heightStep) {
        const QRectF box(area.left(), y(m) - lineHeight / 2, labelWidth + 4, lineHeight);
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, number(m, 0));
    }
    painter.drawText(QRectF(area.left(), area.top(), labelWidth + 4, lineHeight),
        Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("m"));
    const int decimals = distanceStep < 1 ? (distanceStep < 0.1 ? 2 : 1) : 0;
    for (double km = 0; km <= layout.distanceKm + distanceStep / 2; km += distanceStep) {
        const QString label = number(km, decimals);
        painter.drawText(QPointF(x(km) - metrics.horizontalAdvance(label) / 2,
                             plot.bottom() + 4 + metrics.ascent()),
            label);
    }
    const QString unit = QStringLiteral("km de A");
    painter.drawText(
        QPointF(plot.right() - metrics.horizontalAdvance(unit), plot.top() - 4 - metrics.descent()),
        unit);

    // The legend, under the axis.
    const qreal legendY = area.bottom() - lineHeight - 2;
    qreal legendX = plot.left();
    const auto entry = [&](const QString &text, const QColor &colour, bool line) {
        if (line)
            painter.fillRect(QRectF(legendX, legendY + lineHeight / 2 - 1, lineHeight, 2), colour);
        else
            painter.fillRect(QRectF(legendX, legendY + 2, lineHeight, lineHeight - 4), colour);
        painter.setPen(QColor(ProfileColours::axis));
        painter.drawText(QPointF(legendX + lineHeight + 4, legendY + metrics.ascent()), text);
        legendX += lineHeight + 4 + metrics.horizontalAdvance(text) + 14;
    };
    entry(groundLegend, QColor(ProfileColours::ground), false);
    entry(zoneLegend, QColor(ProfileColours::fresnel), false);
    entry(lineLegend, QColor(ProfileColours::lineOfSight), true);
    painter.restore();
}

} // namespace Link
