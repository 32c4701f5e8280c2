#pragma once

// The printed page of a computation in words, with no widgets: every input as it was read, the
// report's two columns and link rows in the window's own captions and cells (with the window's
// heading "Perdas em DB" over the loss rows, so the two "Cabo=" rows are told apart), the margin's
// band with its meaning, the rate rated, and the analysis line by line. link/paper/linkreport.h
// lays it out on the page.

#include <array>
#include <string>
#include <vector>

#include "link/model/computation.h"

namespace Link {

// A row of a two-station table: its caption, then station A's text and station B's; a heading
// has a caption only.
struct ReportRow
{
    std::string caption;
    std::string stationA;
    std::string stationB;
    bool heading = false;
};

struct ReportText
{
    std::string distance; // as typed
    std::string frequency;
    std::vector<ReportRow> inputs;
    std::vector<ReportRow> stations;
    std::vector<ReportRow> link; // attenuation, level and margin: caption and text
    MarginBand band = MarginBand::Red;
    std::string rate; // "11 Mbps (-82 DBm)"
    std::vector<std::string> analysis;
};

ReportText reportText(const Computation &computation);

inline constexpr std::array<MarginBand, 4> marginBands { MarginBand::Red, MarginBand::Yellow,
    MarginBand::Green, MarginBand::Purple };

// "verde"
std::string bandName(MarginBand band);
// The band with what it means, as the window's legend has it: "verde: 20 a 28 dB (ideal)".
std::string bandMeaning(MarginBand band);

} // namespace Link
