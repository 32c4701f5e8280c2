#pragma once

#include "link/model/linkbudget.h"

// The inputs of the two worked examples of the link budget, as the calculator's fields hold them.

// 5 km at 2,4 GHz; A 100 mW (19.9998 dBm), 24 dBi, 10 m of LMR400, a spark gap, 2 connectors;
// B 20 dBm, 24 dBi, 5 m of RGC213, no spark gap, 3 connectors.
inline Link::LinkBudgetInput catalogueExample()
{
    Link::LinkBudgetInput input;
    input.distanceText = "5";
    input.frequencyText = "2,4";
    input.stationA = { "100", true, false, "24", "LMR400", "", "10", true, false, "2" };
    input.stationB = { "20", false, true, "24", "RGC213", "", "5", false, true, "3" };
    return input;
}

// 40 km at 5,8 GHz; A 15 dBm, 24 dBi, 8 m at 25 dB/100 m, no spark gap, 4 connectors; B 32 mW
// (15.05 dBm), 24 dBi, 5 m at 30 dB/100 m, a spark gap, 2 connectors. At 5,8 the typed attenuations
// count whatever the model lists show.
inline Link::LinkBudgetInput ownAttenuationExample()
{
    Link::LinkBudgetInput input;
    input.distanceText = "40";
    input.frequencyText = "5,8";
    input.stationA = { "15", false, true, "24", "LMR400", "25", "8", false, true, "4" };
    input.stationB = { "32", true, false, "24", "Outros", "30", "5", true, false, "2" };
    return input;
}
