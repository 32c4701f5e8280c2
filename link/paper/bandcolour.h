#pragma once

// The colour each band of the margin is painted in: the gauge's fill on the report page and the
// margin cells of the analysis page, from the toolkit's named colours.

#include <QColor>

#include "link/model/linkbudget.h"
#include "platform/gauge.h"

namespace Link {

inline QColor bandColour(MarginBand band)
{
    switch (band) {
    case MarginBand::Red:
        return QColor(Platform::Colours::red.rgb);
    case MarginBand::Yellow:
        return QColor(Platform::Colours::yellow.rgb);
    case MarginBand::Green:
        return QColor(Platform::Colours::green.rgb);
    case MarginBand::Purple:
        break;
    }
    return QColor(Platform::Colours::purple.rgb);
}

} // namespace Link
