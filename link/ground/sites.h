#pragma once

// The two sites of a link on the ground, with no widgets: a latitude or a longitude read as the
// user types it, decimal degrees with the regional separator ("-23,5505") or degrees, minutes and
// seconds ("23°33'01,8\"S", "23 33 1.8 S") with the hemisphere's letter (N/S, L/E/O/W); the
// distance and the azimuths between two sites on the WGS84 ellipsoid, and the points along the
// geodesic from one to the other (GeographicLib), where the ground is sampled.

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Link {

enum class Axis { Latitude, Longitude };

// Why a text is no coordinate, in the user's words, to follow the box's name: "espera graus
// decimais (-23,5505) ou graus, minutos e segundos (23°33'01,8\"S) entre -90 e 90".
struct CoordinateError
{
    std::string reason;
};

// Degrees, north and east positive. `separator` is the user's decimal separator; a point is
// read too, as maps and GPS receivers write it ("-23.5505" on a comma system), but a comma is no
// separator on a point system. Degrees alone, degrees and minutes, or degrees, minutes and
// seconds, only the last with decimals, each mark (° º ' ′ " ″ '') optional; a sign or the
// hemisphere's letter, before or after, or both when they agree. Minutes and seconds lie below
// 60; a latitude within -90..90, a longitude within -180..180.
std::variant<double, CoordinateError> readCoordinate(
    std::string_view text, Axis axis, char separator);

struct Site
{
    double latitudeDeg = 0;
    double longitudeDeg = 0;
};

struct SitesGeometry
{
    double distanceKm = 0;
    double azimuthAtADeg = 0; // from true north, towards B, 0 to 360
    double azimuthAtBDeg = 0; // towards A
};

SitesGeometry geometryOf(const Site &a, const Site &b);

// A point of the geodesic from A, at its distance from A along it.
struct PathPoint
{
    double latitudeDeg = 0;
    double longitudeDeg = 0;
    double distanceKm = 0;
};

// Points from A to B along the geodesic, A and B included (as given), at most `spacingM` apart
// (evenly) and at most `maxPoints` (at least 2) in all: a path that would need more is sampled
// more widely. Two sites in one place give A and B, both at 0 km.
std::vector<PathPoint> pointsAlong(
    const Site &a, const Site &b, double spacingM, std::size_t maxPoints = 10000);

// The distance as "Distância em KM" takes it, three decimals with `separator`: "12,345".
std::string distanceText(double km, char separator);

} // namespace Link
