#pragma once

// The ground as a table the user types or pastes: one row per point, its distance from A (km), the
// ground's height (m) and, if anything stands there, its height (m), separated by tabs or
// semicolons (or commas when the decimal separator is a point), numbers with the user's decimal
// separator. Without an elevation model the ground runs straight between the typed points; with
// one, the model gives the ground. Either way, what a row puts (a tree, a building) stands at that
// row's distance and nowhere else, so the same table gives the same obstacles with or without a
// model.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "link/ground/profile.h"

namespace Link {

// What is wrong with the table, naming the row: "a linha 3 traz 4 campos; …". Rows are counted as
// the text's lines, blank ones included.
struct TableError
{
    std::string reason;
};

// Blank lines are skipped, and so is a first line with no digit (a header). Each other line holds
// two or three numbers (what stands there is 0 when missing); empty last fields, as spreadsheets
// write them, and the double quotes around a field are dropped. Distances rise from row to row
// within 0 and `pathKm` (a row up to half a metre beyond, as the distance box rounds it, is at
// the end); the ground lies within -500 and 9000 m, what stands on it within 0 and 1000 m; at most
// 10000 rows.
std::variant<std::vector<ProfileSample>, TableError> readProfileTable(
    std::string_view text, char separator, double pathKm);

// The table alone, from A to B over `distanceKm`: the ground runs straight between the typed points
// (and holds the nearest one's height before the first and after the last); what stands on a
// row stands at its distance only. The samples are an even grid from A to B, every 10 m (more
// widely beyond 100 km: at most 10000 grid points), and the typed points within the path among
// them, so that the worst point between two typed points, where the clearance's parabola may dip,
// is found to well within a millimetre. No samples when `distanceKm` is not above 0; flat ground at
// sea level for an empty table.
std::vector<ProfileSample> groundFromTable(
    const std::vector<ProfileSample> &table, double distanceKm);

// The model's ground with what the table puts on it: each typed point's clutter stands at its
// distance, on the model's ground there (straight between the model's samples around it, where a
// sample is added), and nowhere else; the table's ground is not used. Typed points beyond the
// model's first and last samples are left out.
std::vector<ProfileSample> groundWithTable(
    const std::vector<ProfileSample> &model, const std::vector<ProfileSample> &table);

} // namespace Link
