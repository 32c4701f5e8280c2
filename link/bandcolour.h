#pragma once

// The colour each band of the margin is painted in: the gauge's fill on the report page and the
// margin cells of the analysis page, from the toolkit's named colours.

#include <QColor>

#include "link/linkbudget.h"
#include "platform/gauge.h"

namespace Link {

inline QColor bandColour(GaugeColour band)
{
    switch (band) {
    case GaugeColour::Red:
        return QColor(Platform::Colours::red.rgb);
    case GaugeColour::Yellow:
        return QColor(Platform::Colours::yellow.rgb);
    case GaugeColour::Green:
        return QColor(Platform::Colours::green.rgb);
    case GaugeColour::Purple:
        break;
    }
    return QColor(Platform::Colours::purple.rgb);
}

} // namespace Link
