#pragma once

// The ground as a table the user types or pastes: one row per point, its distance from A (km), the
// ground's height (m) and the height of what stands there (m), separated by tabs or semicolons (or
// commas when the decimal separator is a point), numbers with the user's decimal separator. Without
// an elevation model the ground runs straight between the typed points; with one, what stands at
// each typed point stands on the model's ground.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "link/model/profile.h"

namespace Link {

// What is wrong with the table, naming the row: "a linha 3 não traz três números".
struct TableError
{
    std::string reason;
};

std::variant<std::vector<ProfileSample>, TableError> readProfileTable(
    std::string_view text, char separator);

// The table alone, from A to B over `distanceKm`: the ground runs straight between the typed
// points (and holds the nearest one's height before the first and after the last), sampled
// often enough that no point of the path is missed.
std::vector<ProfileSample> groundFromTable(
    const std::vector<ProfileSample> &table, double distanceKm);

// The model's ground with what the table puts on it: each typed point's clutter stands at its
// distance, on the model's ground there.
std::vector<ProfileSample> groundWithTable(
    const std::vector<ProfileSample> &model, const std::vector<ProfileSample> &table);

} // namespace Link
