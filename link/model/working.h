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
// exp(…), sin(…) and atan(…) in radians, √(…), π and powers a^b (10^9, 10^((27,91 − 10) ÷ 20)).
// Each step gives the result to within half a unit of its last written decimal: a part that is only
// an intermediate of the line (20·log10 of the distance, a margin carried into the reach) is
// written with as many decimals as that takes. The line keeps its steps and result beside its text,
// so a check reads them without parsing words. Figures read from another line (the total loss, the
// level) are written as the report shows them, and the line's result is their sum by hand; where
// the report's own rounding makes that differ from the report's figure, a note line after it says
// so and gives the exact sum. The figure as another page writes it, in its own units, is quoted
// last, in parentheses: the report's with a point, after "no relatório:" ("-54.09 DB"), the
// analysis's and the profile's with the separator given, after "na análise:" or "no perfil:"
// ("-54,09 dBm"). A line with nothing to work out (a typed figure, a constant's origin, a failed or
// absent field) is a note: text only, no steps. A figure typed is written as it reads, every digit
// of it ("12,313", not "12,31"). A figure worked out is rounded once, to nearest, from the value
// the arithmetic gives, and a later line works with it as written. A line that compares figures, or
// rounds one, keeps each comparison beside its text too (claims), both figures as the text writes
// them, and each holds as written: a margin is written with the decimals that make it compare with
// an edge as its exact value does. Where the figures as written cannot give the program's own (a
// half the program rounds the other way, a figure larger than a double holds to its last decimal),
// the line gives what they give and a note after it the program's figure; a result of more digits
// than a double holds is said, not worked.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/model/computation.h"

namespace Link {

// A comparison a line makes between two figures of its text, or a figure it rounds: `right` is
// `left` rounded to nearest (RoundsTo), or up (RoundsUpTo), at the last decimal `right` writes.
struct WorkingClaim
{
    enum class Relation { Less, LessOrEqual, Greater, GreaterOrEqual, RoundsTo, RoundsUpTo };
    std::string left;
    Relation relation = Relation::Less;
    std::string right;
};

struct WorkingLine
{
    std::string text;
    std::vector<std::string> steps; // empty on a note
    std::string result; // the figure after the last "=", with the separator; empty on a note
    std::vector<WorkingClaim> claims;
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

// A line whose result is the program's figure `program`, with `decimals`, worked by hand to
// `hand` from the figures as written. Where the two part (a figure at a half, or one larger than
// a double holds to its last decimal), the line gives what the hand finds and a note after it the
// program's figure, "que <who> mostra como <cell>". A result with more digits than a double
// holds is said, not worked.
std::vector<WorkingLine> workedFigure(Worked worked, long double hand, long double program,
    int decimals, char separator, std::string_view who, std::string_view cell);

// A figure with that many decimals and the separator, "−" for a negative one ("−54,09"), rounded
// once to nearest: a stored figure (a double) as the report rounds it, any other from its own
// value. A figure that is not zero but rounds to it keeps its sign ("−0,00").
std::string workingNumber(long double value, int decimals, char separator);
// The value of that text: what a later line works with.
long double workingRounded(long double value, int decimals);
// Whether `value` lies within half a unit of the last of `decimals` decimals of `target`: a half
// itself is within, as a hand rounding a half either way is right.
bool workingWithin(long double value, long double target, int decimals);
// A figure read from a box, every digit of it: the fewest decimals that give it back, "2,4",
// "100", "5,999999999999999".
std::string workingInput(double value, char separator);
// The most decimals a worked figure is written with.
inline constexpr int workingMostDecimals = 15;

} // namespace Link
