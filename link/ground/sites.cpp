/*
 * Reads a typed coordinate, in decimal degrees or degrees, minutes and seconds, and measures the
 * path between two sites. tokens cuts the text into numbers, signs, letters and unit marks.
 * partsOf checks their order and gives a sign, a letter and up to three numbers. readCoordinate
 * then checks the letter against the axis and the sign, checks the ranges and sums to signed
 * degrees. Errors are Portuguese messages written with the system's decimal separator. geometryOf
 * and pointsAlong use GeographicLib's WGS84 geodesic for the distance, both azimuths and evenly
 * spaced points between two sites.
 */
#include "link/ground/sites.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "numtext/numtext.h"

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/GeodesicLine.hpp>

namespace Link {

namespace {

    // The three mark kinds also name the position a number holds, so partsOf can compare a mark
    // with the slot it follows.
    enum class Kind { Number, Sign, Letter, Degrees, Minutes, Seconds };

    // Only the fields that a token's kind uses are set; mark tokens carry their kind alone.
    struct Token
    {
        Kind kind = Kind::Number;
        std::string_view text {}; // a number's digits and separator
        char letter = 0; // upper case
        bool negative = false; // a minus sign
    };

    struct Mark
    {
        std::string_view bytes;
        Kind kind;
    };

    // Two apostrophes come before one, so that '' reads as seconds.
    constexpr std::array<Mark, 11> marks { {
        { "''", Kind::Seconds },
        { "°", Kind::Degrees },
        { "º", Kind::Degrees }, // the ordinal indicator, which Brazilian keyboards type for °
        { "˚", Kind::Degrees },
        { "'", Kind::Minutes },
        { "′", Kind::Minutes },
        { "’", Kind::Minutes },
        { "´", Kind::Minutes },
        { "\"", Kind::Seconds },
        { "″", Kind::Seconds },
        { "”", Kind::Seconds },
    } };

    // The plain space and the no-break space, which are skipped between tokens; tabs are skipped
    // on their own.
    constexpr std::array<std::string_view, 2> blanks { " ", "\u00A0" };

    bool isDigit(char c)
    {
        return c >= '0' && c <= '9';
    }

    char upper(char c)
    {
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }

    bool isLatitudeLetter(char letter)
    {
        return letter == 'N' || letter == 'S';
    }

    bool isSouthOrWest(char letter)
    {
        return letter == 'S' || letter == 'O' || letter == 'W';
    }

    // Turns every point into the separator, so examples and messages match the system; a '.'
    // separator leaves the text as it was.
    std::string withSeparator(std::string text, char separator)
    {
        std::replace(text.begin(), text.end(), '.', separator);
        return text;
    }

    CoordinateError notACoordinate(Axis axis, char separator)
    {
        if (axis == Axis::Latitude)
            return { withSeparator("espera graus decimais (-23.5505) ou graus, minutos e segundos "
                                   "(23°33'01.8\"S) entre -90 e 90",
                separator) };
        return { withSeparator("espera graus decimais (-46.6333) ou graus, minutos e segundos "
                               "(46°37'59.9\"O) entre -180 e 180",
            separator) };
    }

    // The text cut into numbers, signs, letters and marks, blanks dropped; nothing when a
    // character belongs to none. A comma inside a number on a point system has its own reason.
    std::variant<std::vector<Token>, CoordinateError> tokens(
        std::string_view text, Axis axis, char separator)
    {
        std::vector<Token> found;
        std::size_t i = 0;
        // Reads i by reference, so it always tests the bytes at the loop's current position.
        const auto startsHere = [&text, &i](std::string_view bytes) {
            return text.substr(i).starts_with(bytes);
        };
        while (i < text.size()) {
            const char c = text[i];
            if (c == '\t') {
                ++i;
                continue;
            }
            if (const auto *blank = std::find_if(blanks.begin(), blanks.end(), startsHere);
                blank != blanks.end()) {
                i += blank->size();
                continue;
            }
            if (isDigit(c)) {
                const std::size_t start = i;
                while (i < text.size() && isDigit(text[i]))
                    ++i;
                // A point or comma counts as decimal only with a digit after it, and only one is
                // taken: in "1.2.3" the number is "1.2", and the second point matches no mark, so
                // the text is rejected.
                if (i + 1 < text.size() && (text[i] == '.' || text[i] == ',')
                    && isDigit(text[i + 1])) {
                    // Only a comma on a point system is refused here; a point followed by a digit
                    // is always accepted, even when the separator is a comma.
                    if (text[i] == ',' && separator != ',')
                        return CoordinateError {
                            "usa vírgula como separador decimal, e este sistema usa ponto"
                        };
                    ++i;
                    while (i < text.size() && isDigit(text[i]))
                        ++i;
                }
                found.push_back({ Kind::Number, text.substr(start, i - start) });
                continue;
            }
            // The Unicode minus is matched as a byte sequence, and i advances by its full length.
            if (c == '+' || c == '-' || startsHere("−")) {
                found.push_back({ Kind::Sign, {}, 0, c != '+' });
                i += c == '+' || c == '-' ? 1 : std::string_view("−").size();
                continue;
            }
            // Every longitude letter is accepted here in either case; whether it suits the axis is
            // decided in readCoordinate.
            if (std::string_view("NSLEOWnsleow").find(c) != std::string_view::npos) {
                found.push_back({ Kind::Letter, {}, upper(c) });
                ++i;
                continue;
            }
            // Marks are tried in array order and the first match wins, which is why two
            // apostrophes come before one.
            const auto *mark = std::find_if(marks.begin(), marks.end(),
                [&startsHere](const Mark &m) { return startsHere(m.bytes); });
            if (mark == marks.end())
                return notACoordinate(axis, separator);
            found.push_back({ mark->kind });
            i += mark->bytes.size();
        }
        return found;
    }

    // A number's digits as a double; digits beyond the double range read as the largest double,
    // and as 0 below it.
    double numberOf(std::string_view digits)
    {
        std::string text(digits);
        // from_chars reads only a point, so a comma typed on a comma system is turned into a point
        // first.
        std::replace(text.begin(), text.end(), ',', '.');
        double value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // Example: "0." followed by hundreds of zeros and then a 1 underflows and gives 0; a
        // 400-digit integer gives the largest double, which the range check in readCoordinate then
        // refuses.
        if (error == std::errc::result_out_of_range) {
            const std::string_view whole = digits.substr(0, digits.find_first_of(".,"));
            return whole.find_first_not_of('0') == std::string_view::npos
                ? 0
                : std::numeric_limits<double>::max();
        }
        return value;
    }

    bool hasFraction(std::string_view digits)
    {
        return digits.find_first_of(".,") != std::string_view::npos;
    }

    // A sign, a letter, then degrees, minutes and seconds, each with its mark or none, then a
    // letter if none came before.
    struct Parts
    {
        // Empty when no sign was typed, so that a letter alone can decide the sign.
        std::optional<bool> negativeSign;
        char letter = 0;
        std::vector<std::string_view> numbers;
    };

    // Trace of 23°33'01.8"S: 23, °, 33, ', 01.8, " and S give three numbers and the letter S.
    // Numbers with no marks are taken by position, so "23 33 1.8" reads the same. In "23'" a
    // minutes mark follows the degrees slot, and the text is refused.
    std::optional<Parts> partsOf(const std::vector<Token> &found)
    {
        Parts parts;
        std::size_t i = 0;
        const auto next = [&](Kind kind) { return i < found.size() && found[i].kind == kind; };
        if (next(Kind::Sign))
            parts.negativeSign = found[i++].negative;
        if (next(Kind::Letter))
            parts.letter = found[i++].letter;
        constexpr std::array<Kind, 3> order { Kind::Degrees, Kind::Minutes, Kind::Seconds };
        while (parts.numbers.size() < order.size() && next(Kind::Number)) {
            const Kind expected = order[parts.numbers.size()];
            parts.numbers.push_back(found[i++].text);
            if (next(Kind::Degrees) || next(Kind::Minutes) || next(Kind::Seconds)) {
                if (found[i].kind != expected)
                    return std::nullopt;
                ++i;
            }
        }
        if (parts.numbers.empty())
            return std::nullopt;
        // A letter both before and after the numbers leaves the second one unread, and the check
        // below refuses it.
        if (next(Kind::Letter) && parts.letter == 0)
            parts.letter = found[i++].letter;
        // Any leftover token, such as a fourth number, a second sign or a sign after the numbers,
        // refuses the whole text.
        if (i != found.size())
            return std::nullopt;
        return parts;
    }

    // An angle reduced to 0 (included) to 360 (excluded).
    double fullCircle(double degrees)
    {
        // fmod keeps the sign, so -90 becomes 270. A tiny negative plus 360 can round to 360,
        // which is mapped to 0. Adding 0.0 turns -0.0 into 0.
        double reduced = std::fmod(degrees, 360.0);
        if (reduced < 0)
            reduced += 360;
        return reduced >= 360 ? 0 : reduced + 0.0;
    }

} // namespace

std::variant<double, CoordinateError> readCoordinate(
    std::string_view text, Axis axis, char separator)
{
    auto found = tokens(text, axis, separator);
    if (const auto *error = std::get_if<CoordinateError>(&found))
        return *error;
    const std::optional<Parts> parts = partsOf(std::get<std::vector<Token>>(found));
    if (!parts)
        return notACoordinate(axis, separator);

    // Built even when there is no letter, but it is used only in the messages for a letter that
    // was typed.
    const std::string letter(1, parts->letter);
    if (parts->letter != 0) {
        if (axis == Axis::Latitude && !isLatitudeLetter(parts->letter))
            return CoordinateError { "tem a letra " + letter
                + ", de longitude; a latitude leva N ou S" };
        if (axis == Axis::Longitude && isLatitudeLetter(parts->letter))
            return CoordinateError { "tem a letra " + letter
                + ", de latitude; a longitude leva L, E, O ou W" };
        // -23S and +23N agree and pass; -23N is refused. A matching sign and letter negate once,
        // not twice.
        if (parts->negativeSign && *parts->negativeSign != isSouthOrWest(parts->letter))
            return CoordinateError { std::string("tem o sinal ")
                + (*parts->negativeSign ? "-" : "+") + " e a letra " + letter
                + ", que se contradizem" };
    }
    const std::vector<std::string_view> &numbers = parts->numbers;
    // numbers is never empty after partsOf, so end() - 1 is valid; every number except the last
    // must be whole.
    if (std::any_of(numbers.begin(), numbers.end() - 1, hasFraction))
        return CoordinateError { "só o último número (graus, minutos ou segundos) pode ter casas "
                                 "decimais" };
    // Minutes and seconds must each be below 60; degrees are bounded only by the summed total
    // below.
    if (numbers.size() > 1 && numberOf(numbers[1]) >= 60)
        return CoordinateError { "tem minutos de 60 ou mais" };
    if (numbers.size() > 2 && numberOf(numbers[2]) >= 60)
        return CoordinateError { "tem segundos de 60 ou mais" };

    // Example: 23°33'01.8" gives 23 + 33/60 + 1.8/3600 = 23.5505, and S then makes it -23.5505.
    double degrees = numberOf(numbers[0]);
    if (numbers.size() > 1)
        degrees += numberOf(numbers[1]) / 60;
    if (numbers.size() > 2)
        degrees += numberOf(numbers[2]) / 3600;
    const double limit = axis == Axis::Latitude ? 90 : 180;
    // The unsigned sum is compared, and the sign comes after, so exactly 90 or 180 passes on
    // either side.
    if (degrees > limit)
        return CoordinateError { axis == Axis::Latitude ? "fica fora de -90 a 90 graus"
                                                        : "fica fora de -180 a 180 graus" };
    const bool negative = parts->negativeSign.value_or(false) || isSouthOrWest(parts->letter);
    // Keeps "-0" and "0S" from giving negative zero.
    return negative && degrees != 0 ? -degrees : degrees;
}

// Distance in km and both azimuths, each reduced to 0 up to, but not including, 360.
SitesGeometry geometryOf(const Site &a, const Site &b)
{
    double metres = 0;
    double azimuthA = 0;
    double azimuthB = 0;
    GeographicLib::Geodesic::WGS84().Inverse(
        a.latitudeDeg, a.longitudeDeg, b.latitudeDeg, b.longitudeDeg, metres, azimuthA, azimuthB);
    // GeographicLib gives the azimuth at B going on past it; towards A is the opposite way.
    return { metres / 1000, fullCircle(azimuthA), fullCircle(azimuthB + 180) };
}

std::vector<PathPoint> pointsAlong(
    const Site &a, const Site &b, double spacingM, std::size_t maxPoints)
{
    using GeographicLib::Geodesic;
    const GeographicLib::GeodesicLine line =
        Geodesic::WGS84().InverseLine(a.latitudeDeg, a.longitudeDeg, b.latitudeDeg, b.longitudeDeg,
            Geodesic::LATITUDE | Geodesic::LONGITUDE | Geodesic::DISTANCE_IN);
    const double length = line.Distance();
    // A maxPoints below 2 counts as 2, so there is always room for both ends.
    const std::size_t mostIntervals = std::max<std::size_t>(maxPoints, 2) - 1;
    std::size_t intervals = 1;
    if (length > 0) {
        // Example: 10 km at 30 m spacing wants ceil(333.3) = 334 intervals, which is 335 points,
        // unless the cap is lower. Zero or negative spacing gives HUGE_VAL and so picks the cap.
        // Zero length keeps one interval: A and B, both at 0 km.
        const double wanted = spacingM > 0 ? std::ceil(length / spacingM) : HUGE_VAL;
        intervals = wanted >= static_cast<double>(mostIntervals)
            ? mostIntervals
            : std::max<std::size_t>(1, static_cast<std::size_t>(wanted));
    }

    std::vector<PathPoint> points;
    points.reserve(intervals + 1);
    // Both ends take the sites' own coordinates rather than positions along the line, and B's
    // distance is the full length.
    points.push_back({ a.latitudeDeg, a.longitudeDeg, 0 });
    for (std::size_t i = 1; i < intervals; ++i) {
        const double metres = length * static_cast<double>(i) / static_cast<double>(intervals);
        PathPoint point;
        line.Position(metres, point.latitudeDeg, point.longitudeDeg);
        point.distanceKm = metres / 1000;
        points.push_back(point);
    }
    points.push_back({ b.latitudeDeg, b.longitudeDeg, length / 1000 });
    return points;
}

std::string distanceText(double km, char separator)
{
    // The km value goes through NumText::str, with the system's separator in place of each point.
    return withSeparator(NumText::str(km, 0, 3), separator);
}

} // namespace Link
