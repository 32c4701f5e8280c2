#pragma once

// The chart of the "Perfil" page: distance from A along, height in metres up. The ground is drawn
// raised by the earth's bulge, as planners draw it, filled, with what stands on it above; the two
// masts, the line of sight between the antenna tops, the first Fresnel zone around it and its 60 %,
// and the worst point marked, with a legend under it broken into as many lines as the width takes.
// drawProfileChart paints it into any rectangle of any painter (the page's widget, its larger
// window, a printed page), in the painter's font, as the level chart does.

#include <vector>

#include <QColor>
#include <QRectF>

#include "link/ground/profile.h"
#include "link/paper/charttext.h"

class QFontMetricsF;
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

// Which legend the chart carries: the ground, the first zone and the line of sight (where room is
// short, as on the page), or every mark it draws.
enum class ProfileLegend { Short, Full };

// Where everything of the chart goes in `area`, for a font of these metrics, every text in a
// rectangle of its own and no two of them meeting: the heights' labels left of the plot with "m"
// over them, the distances under it (as many as stand apart), "km de A" over its right end, and
// the legend in as many lines as the width takes under everything. Not `readable` for a profile of
// fewer than two points or an area too small for a plot.
struct ProfileLayout
{
    bool readable = false;
    QRectF plot;
    double lowestM = 0;
    double highestM = 0;
    double distanceKm = 0;
    std::vector<ChartText> heightLabels; // bottom to top
    ChartText heightUnit;
    std::vector<ChartText> distanceLabels; // left to right
    std::vector<double> distanceTicks; // their distances, in km
    ChartText distanceUnit;
    std::vector<LegendEntry> legend;

    double xOf(double km) const;
    double yOf(double metres) const;
    // Every text's rectangle: the axes' and the legend's.
    std::vector<QRectF> texts() const;
};

ProfileLayout layOutProfile(const QFontMetricsF &metrics, const QRectF &area,
    const ProfileResult &profile, char separator, ProfileLegend legend);

// The figures written with `separator` as the decimal separator.
void drawProfileChart(QPainter &painter, const QRectF &area, const ProfileResult &profile,
    char separator, ProfileLegend legend);

} // namespace Link
