// The ground's texts from arbitrary bytes, each with a comma and with a point as separator: a
// latitude and a longitude (readCoordinate), and the profile table (readProfileTable) over a path
// of 5 km. Nothing crashes. A coordinate read is finite and within its range; a refusal is a short
// reason, plain text. A table read holds 1 to 10 000 rows, distances rising within the path and
// heights within their limits, and its ground (groundFromTable) analysed as a 5,8 GHz link gives
// finite figures; a refusal names its row or the table, is plain text and cut short.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "fuzz/check.h"
#include "link/ground/profile.h"
#include "link/ground/profiletable.h"
#include "link/ground/sites.h"
#include "numtext/quote.h"

namespace {

using Fuzz::require;

constexpr double pathKm = 5;

void checkCoordinate(std::string_view text, Link::Axis axis, char separator)
{
    const auto read = Link::readCoordinate(text, axis, separator);
    if (const auto *degrees = std::get_if<double>(&read)) {
        const double limit = axis == Link::Axis::Latitude ? 90 : 180;
        require(std::isfinite(*degrees) && std::fabs(*degrees) <= limit,
            "a coordinate read lies within its range", text);
        return;
    }
    const std::string &reason = std::get<Link::CoordinateError>(read).reason;
    require(
        !reason.empty() && reason.size() <= 120, "a coordinate's refusal is a short reason", text);
    require(NumText::showsPlainly(reason), "a coordinate's refusal is plain text", text);
}

bool isFiniteResult(const Link::ProfileResult &r)
{
    for (const double figure :
        { r.worstClearanceShare, r.raiseBothM, r.raiseAOnlyM, r.raiseBOnlyM, r.knifeEdgeKm,
            r.knifeEdgeNu, r.diffractionLossDb, r.elevationAtADeg, r.elevationAtBDeg }) {
        if (!std::isfinite(figure))
            return false;
    }
    return r.diffractionLossDb >= 0 && r.raiseBothM >= 0 && r.raiseAOnlyM >= 0
        && r.raiseBOnlyM >= 0;
}

void checkGround(std::string_view text, const std::vector<Link::ProfileSample> &rows)
{
    const std::vector<Link::ProfileSample> ground = Link::groundFromTable(rows, pathKm);
    require(
        ground.size() >= 2 && ground.front().distanceKm == 0 && ground.back().distanceKm == pathKm,
        "the table's ground runs from A to B", text);
    for (std::size_t i = 1; i < ground.size(); ++i)
        require(ground[i].distanceKm > ground[i - 1].distanceKm
                && ground[i].distanceKm - ground[i - 1].distanceKm <= 0.0100001,
            "the table's ground is sampled every 10 m at most, rising", text);
    const Link::ProfileResult result =
        Link::analyseProfile({ ground, 15, 15, 5.8, Link::standardK });
    require(result.points.size() == ground.size(), "the table's ground is a profile", text);
    require(isFiniteResult(result), "the profile's figures are finite", text);
}

void checkTable(std::string_view text, char separator)
{
    const auto read = Link::readProfileTable(text, separator, pathKm);
    if (const auto *rows = std::get_if<std::vector<Link::ProfileSample>>(&read)) {
        require(!rows->empty() && rows->size() <= 10000, "a table holds 1 to 10000 rows", text);
        for (std::size_t i = 0; i < rows->size(); ++i) {
            const Link::ProfileSample &s = (*rows)[i];
            require(s.distanceKm >= 0 && s.distanceKm <= pathKm, "a row lies on the path", text);
            require(i == 0 || s.distanceKm > (*rows)[i - 1].distanceKm, "distances rise", text);
            require(s.groundM >= -500 && s.groundM <= 9000 && s.clutterM >= 0 && s.clutterM <= 1000,
                "a row's heights lie within their limits", text);
        }
        checkGround(text, *rows);
        return;
    }
    const std::string &reason = std::get<Link::TableError>(read).reason;
    require(reason.starts_with("a linha ") || reason.starts_with("na linha ")
            || reason.starts_with("a tabela "),
        "a table's refusal names its row or the table", text);
    require(reason.size() <= 300, "a table's refusal is cut short", text);
    require(NumText::showsPlainly(reason), "a table's refusal is plain text", text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    for (const char separator : { ',', '.' }) {
        checkCoordinate(text, Link::Axis::Latitude, separator);
        checkCoordinate(text, Link::Axis::Longitude, separator);
        checkTable(text, separator);
    }
    return 0;
}
