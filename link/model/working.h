#pragma once

// The "memória de cálculo" of a computation, with no widgets: every figure of the report and of
// the analysis worked out line by line, so that a student redoes each with a calculator. It is
// drawn from the record of the last complete "Calcular" alone and shows what the program computes
// (the power is 4,3429 × ln(P), the free-space constant 92,44), never a textbook's variant.
//
// A worked line reads
//     label: formula, com given: step = step = result unit[ → rounded][ (no relatório: cell)]
// where each step is an expression over plain numbers, written with the separator given (the
// user's regional one, ',' or '.'), in a small grammar: numbers with that separator and no
// thousands mark, "−" (or "-") for minus, + − × ÷ (or / and ·), parentheses, ln(…), log10(…),
// √(…), π and powers a^b (10^9, 10^((27,91 − 10) ÷ 20)). Each step gives the result to within half
// a unit of its last written decimal: a part that is only an intermediate of the line (20·log10 of
// the distance, a margin carried into the reach) is written with as many decimals as that takes.
// The line keeps its steps and result beside its text, so a check reads them without parsing
// words. Figures read from another line (the total loss, the level) are written as the report
// shows them, and the line's result is their sum by hand; where the report's own rounding makes
// that differ from the report's figure, a note line after it says so and gives the exact sum.
// The figure as the report or the analysis writes it (with a point, in its own units, "-54.09
// DB") is quoted last, in parentheses after "no relatório:" or "na análise:". A line with nothing
// to work out (a typed figure, a constant's origin, a failed or absent field) is a note: text
// only, no steps.

#include <optional>
#include <string>
#include <vector>

#include "link/model/computation.h"

namespace Link {

struct WorkingLine
{
    std::string text;
    std::vector<std::string> steps; // empty on a note
    std::string result; // the figure after the last "=", with the separator; empty on a note
};

struct WorkingSection
{
    std::string title;
    std::vector<WorkingLine> lines;
};

// The parts worked out elsewhere, each a section of its own placed after "Análise" in this order:
// the traced profile's worst point (profileWorking, link/ground/profileworking.h) and then the
// availability of each direction and rate (multipath outage by Vigants–Barnett, rain by ITU-R
// P.838-3 and P.530), whose lines are built with workedLine and noteLine below.
struct WorkingExtras
{
    std::optional<WorkingSection> profile;
    std::vector<WorkingSection> availability;
};

// "Constantes", "Estação A", "Estação B", "Enlace", "Análise", then the extras.
std::vector<WorkingSection> workingOf(
    const Computation &computation, char separator, const WorkingExtras &extras = {});

// Each section's title on a line of its own, its lines under it, a blank line between sections:
// the text "Copiar" puts on the clipboard and the PDF's pages lay out.
std::string workingText(const std::vector<WorkingSection> &sections);

// The parts of a worked line, as the header's paragraph describes them.
struct Worked
{
    std::string label;
    std::string formula; // in words and symbols; may be empty
    std::string given; // the figures the formula takes, after "com"; may be empty
    std::vector<std::string> steps;
    std::string result;
    std::string unit;
    std::string after; // " → 28 dB"
    std::string shown; // "no relatório: 28 DB"
};

WorkingLine workedLine(const Worked &worked);
WorkingLine noteLine(std::string text);

// A figure with that many decimals and the separator, "−" for a negative one ("−54,09").
std::string workingNumber(long double value, int decimals, char separator);
// A figure read from a box with the fewest decimals (up to 9) that give it back: "2,4", "100".
std::string workingInput(double value, char separator);

} // namespace Link
