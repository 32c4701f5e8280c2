/*
 * Checks the functions that read typed coordinates and measure between two sites. readCoordinate
 * turns a text into signed degrees or a refusal with its reason, and the result depends on the
 * axis and on the decimal separator the system uses. geometryOf solves the inverse geodesic
 * problem and is checked against published rows. pointsAlong is checked by feeding each point it
 * returns back into geometryOf, and distanceText by its formatted output. Each table row carries a
 * name field so that a failing case can be told apart.
 */
#include <cmath>
#include <cstddef>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "link/ground/sites.h"
#include "tests/support/rows.h"

namespace {

using TestRows::PrintTo;

using Link::Axis;

// Short aliases keep each table row on one line.
constexpr Axis Lat = Axis::Latitude;
constexpr Axis Lon = Axis::Longitude;

// 23°33'01,8" is 23 + 33/60 + 1,8/3600 = 23 + 0,55 + 0,0005 degrees.
constexpr double saoPauloLatitude = -23.5505;
// 46°38'00" is 46 + 38/60 = 46,6333… degrees.
constexpr double fortySixThirtyEight = 46 + 38.0 / 60;

// One coordinate to read: the text as typed, the axis it belongs to, the system's decimal
// separator, and the signed degrees expected, where south and west are negative.
struct CoordinateCase
{
    const char *name;
    std::string text;
    Axis axis;
    char separator;
    double degrees;
};

class Coordinates : public ::testing::TestWithParam<CoordinateCase>
{
};

// On failure the streamed reason says why the text was refused. The 1e-12 tolerance absorbs the
// rounding between the expected constants and the degrees summed from degrees, minutes and
// seconds.
TEST_P(Coordinates, ReadAsDegrees)
{
    const CoordinateCase &c = GetParam();
    const auto read = Link::readCoordinate(c.text, c.axis, c.separator);
    ASSERT_TRUE(std::holds_alternative<double>(read))
        << std::get<Link::CoordinateError>(read).reason;
    EXPECT_NEAR(std::get<double>(read), c.degrees, 1e-12);
}

// A point is still read on a comma system (DecimalFromAMapOnACommaSystem), so a value pasted from
// a map is accepted. The letters may come before or after the numbers and may be Portuguese (L, O)
// or English (E, W). A sign may stand beside a letter if they agree. JustBelowSixty traces as 23 +
// 0,9833333 + 0,0166639 = 23,9999972 degrees, negated for S.
INSTANTIATE_TEST_SUITE_P(Texts, Coordinates,
    ::testing::Values(CoordinateCase { "DecimalWithComma", "-23,5505", Lat, ',', saoPauloLatitude },
        CoordinateCase { "DecimalFromAMapOnACommaSystem", "-23.5505", Lat, ',', saoPauloLatitude },
        CoordinateCase { "DecimalWithPoint", "-46.6333", Lon, '.', -46.6333 },
        CoordinateCase { "BlanksAround", "  -23,5505\t ", Lat, ',', saoPauloLatitude },
        CoordinateCase { "PlusSign", "+23,5505", Lat, ',', 23.5505 },
        CoordinateCase { "TypographicMinus", "−23,5505", Lat, ',', saoPauloLatitude },
        CoordinateCase { "MarksWithComma", "23°33'01,8\"S", Lat, ',', saoPauloLatitude },
        CoordinateCase { "MarksWithPoint", "23°33'01.8\"S", Lat, '.', saoPauloLatitude },
        CoordinateCase { "BlanksOnly", "23 33 1.8 S", Lat, ',', saoPauloLatitude },
        CoordinateCase { "LetterAfterABlank", "23°33'1.8\" S", Lat, '.', saoPauloLatitude },
        CoordinateCase { "OrdinalAndTwoApostrophes", "23º33'01,8''S", Lat, ',', saoPauloLatitude },
        CoordinateCase {
            "PrimesAndNoBreakSpaces", "23°\u00A033′\u00A01,8″\u00A0S", Lat, ',', saoPauloLatitude },
        // 33,03' is 0,5505 degrees.
        CoordinateCase { "DegreesAndDecimalMinutes", "S 23°33,03'", Lat, ',', saoPauloLatitude },
        CoordinateCase { "LowerCaseLetter", "23 33 1,8 s", Lat, ',', saoPauloLatitude },
        CoordinateCase { "North", "23 33 1,8 N", Lat, ',', 23.5505 },
        CoordinateCase { "SignAndLetterAgree", "-23 33 1,8 S", Lat, ',', saoPauloLatitude },
        CoordinateCase { "WestInPortuguese", "46°38'00\"O", Lon, ',', -fortySixThirtyEight },
        CoordinateCase { "WestInEnglish", "46 38 0 W", Lon, '.', -fortySixThirtyEight },
        CoordinateCase { "EastInPortuguese", "46 38 0 L", Lon, ',', fortySixThirtyEight },
        CoordinateCase { "EastInEnglish", "E 46 38 0", Lon, ',', fortySixThirtyEight },
        CoordinateCase { "NorthPole", "90", Lat, ',', 90 },
        CoordinateCase { "SouthPoleInMarks", "90°00'00\"S", Lat, ',', -90 },
        CoordinateCase { "AntimeridianWest", "180 W", Lon, ',', -180 },
        CoordinateCase { "AntimeridianEast", "180", Lon, '.', 180 },
        // 23 + 59/60 + 59,99/3600 degrees.
        CoordinateCase { "JustBelowSixty", "23 59 59,99 S", Lat, ',', -23.999997222222222 },
        CoordinateCase { "Zero", "0", Lon, ',', 0 }),
    RowName());

// One text that must be refused, with the exact reason expected for it.
struct RefusalCase
{
    const char *name;
    std::string text;
    Axis axis;
    char separator;
    std::string reason;
};

class Refusals : public ::testing::TestWithParam<RefusalCase>
{
};

// The streamed value is only evaluated when the assertion fails, and then read holds a double, so
// the message shows what was wrongly read.
TEST_P(Refusals, GiveTheReason)
{
    const RefusalCase &c = GetParam();
    const auto read = Link::readCoordinate(c.text, c.axis, c.separator);
    ASSERT_TRUE(std::holds_alternative<Link::CoordinateError>(read)) << std::get<double>(read);
    EXPECT_EQ(std::get<Link::CoordinateError>(read).reason, c.reason);
}

// The generic reason for a text with no readable shape. It follows both axis and separator: the
// latitude form gives comma examples and the -90..90 range, and the longitude form gives point
// examples and -180..180.
const std::string latitudeExpected =
    "espera graus decimais (-23,5505) ou graus, minutos e segundos "
    "(23°33'01,8\"S) entre -90 e 90";
const std::string longitudeExpectedOnPoint = "espera graus decimais (-46.6333) ou graus, minutos "
                                             "e segundos (46°37'59.9\"O) entre -180 e 180";
const std::string latitudeRange = "fica fora de -90 a 90 graus";

// Range refusals come after the text has been read. 90 0 1 N is 90,000278°, and 180°00'01" W is
// just past 180°. A 1 followed by 400 zeros is larger than the greatest double, and it gets the
// range reason rather than the shape reason. A number with decimals that is not the last one is
// refused, as is a letter that belongs to the other axis.
INSTANTIATE_TEST_SUITE_P(Texts, Refusals,
    ::testing::Values(RefusalCase { "Empty", "", Lat, ',', latitudeExpected },
        RefusalCase { "Words", "São Paulo", Lon, '.', longitudeExpectedOnPoint },
        RefusalCase { "PairPasted", "-23,5505, -46,6333", Lat, ',', latitudeExpected },
        RefusalCase { "TwoLetters", "N 23 33 S", Lat, ',', latitudeExpected },
        RefusalCase { "MarksOutOfOrder", "23'33°", Lat, ',', latitudeExpected },
        RefusalCase { "FourNumbers", "23 33 1 5 S", Lat, ',', latitudeExpected },
        RefusalCase { "SignAfterDegrees", "23 -33", Lat, ',', latitudeExpected },
        RefusalCase { "CommaOnAPointSystem", "-23,5505", Lat, '.',
            "usa vírgula como separador decimal, e este sistema usa ponto" },
        RefusalCase { "DecimalBeyondTheLatitude", "90,0001", Lat, ',', latitudeRange },
        RefusalCase { "SecondBeyondTheLatitude", "90 0 1 N", Lat, ',', latitudeRange },
        RefusalCase {
            "SecondBeyondTheLongitude", "180°00'01\"W", Lon, ',', "fica fora de -180 a 180 graus" },
        RefusalCase { "DigitsBeyondADouble", "1" + std::string(400, '0'), Lat, ',', latitudeRange },
        RefusalCase { "SixtyMinutes", "23 60 0 S", Lat, ',', "tem minutos de 60 ou mais" },
        RefusalCase { "SixtySeconds", "23 33 60 S", Lat, ',', "tem segundos de 60 ou mais" },
        RefusalCase { "DecimalsBeforeTheLast", "23,5 30 S", Lat, ',',
            "só o último número (graus, minutos ou segundos) pode ter casas decimais" },
        RefusalCase { "MinusAndNorth", "-23 33 1,8 N", Lat, ',',
            "tem o sinal - e a letra N, que se contradizem" },
        RefusalCase {
            "PlusAndWest", "+46,6 W", Lon, ',', "tem o sinal + e a letra W, que se contradizem" },
        RefusalCase { "LongitudeLetterOnALatitude", "23 33 1,8 L", Lat, ',',
            "tem a letra L, de longitude; a latitude leva N ou S" },
        RefusalCase { "LatitudeLetterOnALongitude", "46 38 0 S", Lon, ',',
            "tem a letra S, de latitude; a longitude leva L, E, O ou W" }),
    RowName());

// Rows of GeographicLib's own geodesic tests (WGS84): the inverse problem's distance s12, the
// azimuth azi1 at the first point and azi2, the azimuth at the second point going on past it.
// Towards the first point is azi2 + 180; negative azimuths are brought within 0..360 by hand.
struct GeodesicCase
{
    // Sites are given as latitude then longitude in degrees. The two azimuths are in 0..360, and
    // the one at B points back towards A.
    const char *name;
    Link::Site a;
    Link::Site b;
    double distanceM;
    double azimuthAtADeg;
    double azimuthAtBDeg;
};

class Geodesics : public ::testing::TestWithParam<GeodesicCase>
{
};

// The distance is compared in metres within 1 mm, and the azimuths within a millionth of a degree.
TEST_P(Geodesics, MatchThePublishedRows)
{
    const GeodesicCase &c = GetParam();
    const Link::SitesGeometry g = Link::geometryOf(c.a, c.b);
    EXPECT_NEAR(g.distanceKm * 1000, c.distanceM, 1e-3);
    EXPECT_NEAR(g.azimuthAtADeg, c.azimuthAtADeg, 1e-6);
    EXPECT_NEAR(g.azimuthAtBDeg, c.azimuthAtBDeg, 1e-6);
}

// For example, AustraliaNorthWest has the published azi1 -32,44456876° and azi2 -41,84359951°. The
// first plus 360 gives 327,55543°, and the second plus 180 gives 138,15640°, the values in the
// row.
INSTANTIATE_TEST_SUITE_P(GeodTest, Geodesics,
    ::testing::Values(
        // azi1 111.098748429560326, azi2 129.289270889708762.
        GeodesicCase { "PacificToSouthAmerica", { 35.60777, -139.44815 }, { -11.17491, -69.95921 },
            8935244.5604818305, 111.098748429560326, 309.289270889708762 },
        // azi1 -32.44456876433189, azi2 -41.84359951440466.
        GeodesicCase { "AustraliaNorthWest", { -21.97856, 142.59065 }, { 41.84138, 98.56635 },
            8394328.894657671, 327.55543123566811, 138.15640048559534 },
        // azi1 -159.033557661192928, azi2 -20.787484651536988.
        GeodesicCase { "PacificToAfrica", { -17.42761, 173.34268 }, { -15.84784, 5.93557 },
            16076603.1631180673, 200.966442338807072, 159.212515348463012 },
        // azi1 93.774347763114881, azi2 34.65564085411343.
        GeodesicCase { "SouthernOcean", { -68.82867, -74.28391 }, { -50.63005, -8.36685 },
            3956936.926063544, 93.774347763114881, 214.65564085411343 }),
    RowName());

// GeographicLib's short line check: two points 0,0000008° of longitude apart are 0,072 m apart.
TEST(Geodesics, OfAFewCentimetres)
{
    // The latitudes differ only in their last digits, so the tiny gap is almost all longitude. The
    // 0,5 mm tolerance checks that a very short line is not lost to rounding.
    const Link::SitesGeometry g =
        Link::geometryOf({ 36.493349428792, 0 }, { 36.49334942879201, .0000008 });
    EXPECT_NEAR(g.distanceKm * 1000, 0.072, 0.5e-3);
}

// With one place on both ends the azimuths have no direction, but they must still lie within
// 0..360.
TEST(Geodesics, OfOnePlaceAreNothing)
{
    const Link::SitesGeometry g = Link::geometryOf({ -23.5505, -46.6333 }, { -23.5505, -46.6333 });
    EXPECT_EQ(g.distanceKm, 0);
    EXPECT_GE(g.azimuthAtADeg, 0);
    EXPECT_LT(g.azimuthAtADeg, 360);
    EXPECT_GE(g.azimuthAtBDeg, 0);
    EXPECT_LT(g.azimuthAtBDeg, 360);
}

// The points of a path: evenly spaced from A to B, each on the geodesic from A at its distance
// (seen from A in the geodesic's own azimuth), A and B as given.
void expectAlongTheGeodesic(const std::vector<Link::PathPoint> &points, const Link::Site &a,
    const Link::Site &b, std::size_t count)
{
    // An ASSERT in this helper ends only the helper, not the test that calls it. The endpoints are
    // compared exactly, so pointsAlong must hand back A and B as given rather than recompute them.
    ASSERT_EQ(points.size(), count);
    const Link::SitesGeometry whole = Link::geometryOf(a, b);
    EXPECT_EQ(points.front().latitudeDeg, a.latitudeDeg);
    EXPECT_EQ(points.front().longitudeDeg, a.longitudeDeg);
    EXPECT_EQ(points.front().distanceKm, 0);
    EXPECT_EQ(points.back().latitudeDeg, b.latitudeDeg);
    EXPECT_EQ(points.back().longitudeDeg, b.longitudeDeg);
    EXPECT_NEAR(points.back().distanceKm, whole.distanceKm, 1e-9);
    // count points make count - 1 equal intervals, so callers pass at least two points.
    const double step = whole.distanceKm / static_cast<double>(count - 1);
    for (std::size_t i = 1; i + 1 < count; ++i) {
        const Link::PathPoint &p = points[i];
        EXPECT_NEAR(p.distanceKm, step * static_cast<double>(i), 1e-9) << i;
        // Each inner point goes back through the inverse problem from A. Its distance must match
        // its place on the path within 1 mm (1e-6 km), and its azimuth must match the whole
        // line's, which puts it on the same geodesic and not just at the right range.
        const Link::SitesGeometry fromA = Link::geometryOf(a, { p.latitudeDeg, p.longitudeDeg });
        EXPECT_NEAR(fromA.distanceKm, p.distanceKm, 1e-6) << i;
        EXPECT_NEAR(fromA.azimuthAtADeg, whole.azimuthAtADeg, 1e-6) << i;
    }
}

TEST(PointsAlong, AreEvenlySpacedOnTheGeodesic)
{
    // 8935,2446 km at most 1000 km apart: 9 intervals of 992,8 km.
    const Link::Site a { 35.60777, -139.44815 };
    const Link::Site b { -11.17491, -69.95921 };
    // The third argument is the widest spacing allowed, in metres.
    expectAlongTheGeodesic(Link::pointsAlong(a, b, 1'000'000), a, b, 10);
}

TEST(PointsAlong, OfALinkEveryThirtyMetres)
{
    // About 18,3 km from the centre of São Paulo to the north-east: 611 intervals of 30 m at most.
    const Link::Site a { -23.5505, -46.6333 };
    const Link::Site b { -23.4300, -46.5100 };
    const double km = Link::geometryOf(a, b).distanceKm;
    // One point more than the intervals, since both ends are points. The ASSERT_GT makes sure the
    // link is long enough to test many points.
    const auto count = static_cast<std::size_t>(std::ceil(km * 1000 / 30)) + 1;
    ASSERT_GT(count, 600U);
    expectAlongTheGeodesic(Link::pointsAlong(a, b, 30), a, b, count);
}

// The fourth argument caps the number of points. At 1 m, the roughly 18,3 km link would need about
// 18 300 points, so the cap of 1000 spreads them wider. A spacing of 0 still yields exactly the
// cap of 50.
TEST(PointsAlong, AreSpreadWiderThanAskedBeyondTheMost)
{
    const Link::Site a { -23.5505, -46.6333 };
    const Link::Site b { -23.4300, -46.5100 };
    expectAlongTheGeodesic(Link::pointsAlong(a, b, 1, 1000), a, b, 1000);
    expectAlongTheGeodesic(Link::pointsAlong(a, b, 0, 50), a, b, 50);
}

// A path from a place to itself still has both ends, so it has two points, both at distance zero.
TEST(PointsAlong, OfOnePlaceAreItTwice)
{
    const std::vector<Link::PathPoint> points =
        Link::pointsAlong({ -23.5505, -46.6333 }, { -23.5505, -46.6333 }, 30);
    ASSERT_EQ(points.size(), 2U);
    EXPECT_EQ(points[0].distanceKm, 0);
    EXPECT_EQ(points[1].distanceKm, 0);
}

// Rounds to three decimals with the separator the caller gives, for example 12,3456 to 12,346 and
// 0,0004 to 0,000. Whole numbers still get three zeros.
TEST(DistanceText, HasThreeDecimalsWithTheSeparator)
{
    EXPECT_EQ(Link::distanceText(12.3456, ','), "12,346");
    EXPECT_EQ(Link::distanceText(12.3456, '.'), "12.346");
    EXPECT_EQ(Link::distanceText(8935.2445604818305, ','), "8935,245");
    EXPECT_EQ(Link::distanceText(0.0004, ','), "0,000");
    EXPECT_EQ(Link::distanceText(5, ','), "5,000");
}

} // namespace
