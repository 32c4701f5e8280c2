#pragma once

// The step between a chart axis's labelled ticks, shared by the level chart and the profile chart.

namespace Link {

// 1, 2 or 5 times a power of ten, the first that splits the span into at most `parts`.
double niceStep(double span, int parts);

} // namespace Link
