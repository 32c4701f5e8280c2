#pragma once

// One complete "Calcular": the inputs as they were read, the separator they were read with, every
// result, and the sensitivity the margin is rated against (the first until a choice re-rates it).
// The window keeps the last one; the printed page, the PDF, the analysis page and the chart are
// drawn from it alone, never from the boxes as they stand.

#include <cstddef>

#include "link/model/linkanalysis.h"
#include "link/model/linkbudget.h"
#include "link/model/linkinputs.h"

namespace Link {

struct Computation
{
    LinkBudgetInput inputs;
    char separator = ',';
    StationsResult stations;
    PathResult path;
    LinkAnalysis analysis;
    std::size_t choice = 0; // into sensitivityChoices

    const SensitivityChoice &sensitivity() const { return sensitivityChoices.at(choice); }
    MarginRating rating() const { return rateMargin(path.linkLevelDb, sensitivity().sensitivity); }
};

} // namespace Link
