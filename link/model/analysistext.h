#pragma once

// The analysis in words, with no widgets: every text the analysis page, the printed page and the
// chart's description show for a LinkAnalysis, with the report's two decimals but the decimal
// separator given (the computation's, so the reader's own) and no thousands separator. A figure
// off the scale is written "fora de escala".

#include <string>
#include <vector>

#include "link/model/linkanalysis.h"
#include "link/model/receivers.h"

namespace Link {

// "12,50" (with a comma as the separator), or "fora de escala".
std::string figureText(const OptionalFigure &value, char separator);
// A margin: its figure, and for one that is not 0 but reads "0,00", its sign: "+0,00" above 0 dB
// (the link is up some of the year), "-0,00" below.
std::string marginText(double marginDb, char separator);
// The figure and its unit, "39,06 dBm"; a figure off the scale has no unit.
std::string figureText(const OptionalFigure &value, const char *unit, char separator);
// A power given in watts, with three significant figures and plain digits: in milliwatts below
// 1 W ("0,437 mW", "100 mW"), in watts from 1 W ("8,05 W", "1230 W").
std::string powerText(const OptionalFigure &watts, char separator);
std::string limitingText(LimitingDirection limiting); // "recepção em B", "as duas"
std::string fastestRateText(const LinkAnalysis &analysis); // "11 Mbps", "nenhuma"
// The chart in words, with the sensitivities of the receiver it draws (the course's by default).
std::string chartDescription(const LinkAnalysis &analysis, char separator,
    const Receiver &receiver = standardReceivers().front());

// The analysis line by line, as the printed page lists it.
std::vector<std::string> analysisLines(const LinkAnalysis &analysis, char separator);

} // namespace Link
