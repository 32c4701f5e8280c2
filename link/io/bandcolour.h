#pragma once

// The colour each band of the margin is painted in: the gauge's fill on the report page and the
// margin cells of the analysis page, from the toolkit's named colours.

#include <QColor>

#include "link/model/linkbudget.h"
#include "platform/gauge.h"

namespace Link {

inline const Platform::NamedColour &bandNamedColour(MarginBand band)
{
    switch (band) {
    case MarginBand::Red:
        return Platform::Colours::red;
    case MarginBand::Yellow:
        return Platform::Colours::yellow;
    case MarginBand::Green:
        return Platform::Colours::green;
    case MarginBand::Purple:
        break;
    }
    return Platform::Colours::purple;
}

inline QColor bandColour(MarginBand band)
{
    return QColor(bandNamedColour(band).rgb);
}

// "verde"
inline const char *bandColourName(MarginBand band)
{
    return bandNamedColour(band).name;
}

} // namespace Link
