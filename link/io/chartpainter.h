#pragma once

// The chart of the analysis page: the weaker direction's received level against distance on a
// logarithmic axis, the four sensitivities as labelled lines, the distance typed marked and the
// 10 dB fade zone shaded under the level. drawLevelChart paints it into any rectangle of any
// painter (the page's widget, its larger window, an image or a printed page), in the painter's
// font; horizontal and vertical lines fall on whole device pixels, so it stays crisp at any scale.
// Gaps and line widths are in the painter's units, read as screen pixels: for a printed page,
// scale the painter to 96 units an inch and give it a font sized in pixels (QFont::setPixelSize).

#include <QColor>

#include "link/model/linkanalysis.h"

class QPainter;
class QRectF;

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
// longest reach of the four, at least 10 km, and never beyond a million kilometres.
struct ChartSpan
{
    double fromKm = 0.1;
    double toKm = 10;
};
ChartSpan chartSpan(const LinkAnalysis &analysis);

void drawLevelChart(QPainter &painter, const QRectF &area, const LinkAnalysis &analysis);

} // namespace Link
