#pragma once

// The check of a "memória de cálculo" (link/model/working.h) against the hand calculator of
// tests/support/handcalc.h, shared by the pure tests and the window's page.

#include <string>
#include <vector>

#include "link/model/working.h"

// Every worked line shows its steps and result as they are kept, and each step, worked out again
// by hand, gives the result to within half a unit of its last decimal. A note is text only. Each
// comparison a line keeps is written in its text and holds for the figures as written, and a line
// that compares or rounds in words keeps its comparison. No line prints a figure the program
// could not write, and on a point desktop no figure of the working has a comma. At least one line
// is worked out.
void expectEveryLineWorksOut(const std::vector<Link::WorkingSection> &sections, char separator);

// Where the working writes "name = figure unit", the figure as written reads back as exactly
// `value`, every time: "d = 12,313 km" for 12,313 typed. Gives how many it found.
struct TypedFigure
{
    std::string line; // the lines it is looked for in begin with this; empty for every line
    std::string before; // "d = "
    std::string after; // " km"
    double value;
    int shift = 0; // written in a unit 10^shift smaller: 3 for km written in m
};
int expectTypedFigures(const std::vector<Link::WorkingSection> &sections,
    const std::vector<TypedFigure> &figures, char separator);
