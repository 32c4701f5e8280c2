#pragma once

// The chart of the "Perfil" page: distance from A along, height in metres up. The ground is drawn
// raised by the earth's bulge, as planners draw it, filled, with what stands on it above; the two
// masts, the line of sight between the antenna tops, the first Fresnel zone around it and its 60 %,
// and the worst point marked. drawProfileChart paints it into any rectangle of any painter (the
// page's widget, its larger window, a printed page), in the painter's font, as the level chart
// does.

#include <QColor>
#include <QRectF>

#include "link/ground/profile.h"

class QPainter;

namespace Link {

struct ProfileColours
{
    static constexpr QRgb ground = qRgb(0xc8, 0xb0, 0x8a);
    static constexpr QRgb groundEdge = qRgb(0x8a, 0x6d, 0x43);
    static constexpr QRgb clutter = qRgb(0x5d, 0x8c, 0x4a);
    static constexpr QRgb bulge = qRgb(0x9a, 0x9a, 0x9a);
    static constexpr QRgb lineOfSight = qRgb(0x1f, 0x4e, 0x9c);
    static constexpr QRgb fresnel = qRgb(0xd6, 0xe4, 0xf5);
    static constexpr QRgb clearShare = qRgb(0x3f, 0x7f, 0xcf);
    static constexpr QRgb mast = qRgb(0x30, 0x30, 0x30);
    static constexpr QRgb worst = qRgb(0xc0, 0x10, 0x10);
    static constexpr QRgb axis = qRgb(0x00, 0x00, 0x00);
    static constexpr QRgb grid = qRgb(0xdd, 0xdd, 0xdd);
    static constexpr QRgb background = qRgb(0xff, 0xff, 0xff);
};

// Where the chart's figures go in `area`: the plot, and the heights it spans.
struct ProfileLayout
{
    QRectF plot;
    double lowestM = 0;
    double highestM = 0;
    double distanceKm = 0;

    double xOf(double km) const;
    double yOf(double metres) const;
};

ProfileLayout layOutProfile(
    const QRectF &area, double lineHeight, double labelWidth, const ProfileResult &profile);

void drawProfileChart(QPainter &painter, const QRectF &area, const ProfileResult &profile);

} // namespace Link
