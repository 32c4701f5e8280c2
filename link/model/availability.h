#pragma once

// How reliable a link is over a year, with no widgets: for each direction and each rate of the
// receiver at its end, the margin the level leaves over the rate's sensitivity and how much of the
// year a fade deeper than that margin takes the link down. Two causes are counted and added:
// multipath fading (Vigants–Barnett, weighed by the terrain and the climate) and rain (the
// specific attenuation of ITU-R P.838-3 over the path of ITU-R P.530, weighed by the polarization
// and R0.01, the rain rate exceeded 0.01 % of the year). The rain's relation holds only from
// 0.001 % to 1 % of the year: beyond those ends a figure is a bound, never extrapolated. Nothing
// here fails: a figure the arithmetic cannot reach (an absurd distance, a frequency the rain's
// regression does not cover) has no value. Its words are in link/model/availabilitytext.h.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "link/model/linkanalysis.h"
#include "link/model/reliability.h"

namespace Link {

inline constexpr double minutesPerYear = 365 * 24 * 60; // 525 600
inline constexpr double fourNinesPercent = 99.99;

// An ITU rain zone and its R0.01, in mm/h.
struct RainZone
{
    std::string_view name;
    double rainRateMmH;
};

// A to Q (no I or O), as ITU-R P.837 tabulates them.
const std::vector<RainZone> &rainZones();
std::optional<double> rainZoneRate(std::string_view zone);

// The most a typed R0.01 may be: the wettest zone's is 145 mm/h, and the heaviest rain measured
// anywhere over an hour is about 300 mm/h.
inline constexpr double heaviestRainMmH = 300;

struct RainRateError
{
    std::string reason;
};

// A rain rate the user typed, read with `separator`: above 0 and at most 300 mm/h.
std::variant<double, RainRateError> readRainRate(std::string_view text, char separator);

// The rate the inputs name: the zone's, or the typed one when no zone is chosen.
std::variant<double, RainRateError> rainRateOf(const ReliabilityInputs &inputs, char separator);

// k and α of γ = k R^α at a frequency in GHz (ITU-R P.838-3, horizontal paths), for 1 to
// 1000 GHz, the range of its regression; none outside it.
struct RainCoefficients
{
    double k = 0;
    double alpha = 0;
};
std::optional<RainCoefficients> rainCoefficients(double frequencyGhz, Polarization polarization);

// The rain along a path: γ (dB/km), the effective path factor r (at most 2.5) and A0.01 = γ d r,
// the attenuation exceeded 0.01 % of the year (ITU-R P.530).
struct PathRain
{
    RainCoefficients coefficients;
    double specificDbPerKm = 0;
    double pathFactor = 0;
    double attenuation001Db = 0;
};
std::optional<PathRain> pathRain(
    double frequencyGhz, double distanceKm, Polarization polarization, double rainRateMmH);

// The denominator of ITU-R P.530's r = 1 / (0.477 d^0.633 R^(0.073 α) f^0.123
// − 10.579 (1 − exp(−0.024 d))); r is 2.5 where it lies below 0.4 (or is not above 0, on a short
// path).
long double pathFactorDenominator(
    long double distanceKm, long double rainRateMmH, long double alpha, long double frequencyGhz);
inline constexpr long double smallestPathFactorDenominator = 0.4L;
inline constexpr long double largestPathFactor = 2.5L;

// A share of the year, in %, that may be a bound: Below says the share is under `percent`, Above
// that it is over it.
struct YearShare
{
    enum class Bound { Exact, Below, Above };
    double percent = 0;
    Bound bound = Bound::Exact;
    friend bool operator==(const YearShare &, const YearShare &) = default;
};

// The coefficients of ITU-R P.530's A_p / A0.01 = C1 p^-(C2 + C3 log10 p): C0 is 0.12 below
// 10 GHz, 0.12 + 0.4 log10((f / 10)^0.8) from there; C1 = 0.07^C0 0.12^(1 - C0),
// C2 = 0.855 C0 + 0.546 (1 - C0), C3 = 0.139 C0 + 0.043 (1 - C0).
struct RainScaling
{
    long double c0, c1, c2, c3;
};
RainScaling rainScaling(double frequencyGhz);

// Vigants–Barnett's a and b: 4, 1, 1/4 and 1/2, 1/4, 1/8.
long double terrainFactor(Terrain terrain);
long double climateFactor(Climate climate);

// The rain relation's ends, in % of the year.
inline constexpr double rainRelationFrom = 0.001;
inline constexpr double rainRelationTo = 1;

// A_p, the attenuation exceeded p % of the year, for p within the relation's ends; none beyond.
std::optional<double> rainAttenuationExceeded(
    double attenuation001Db, double frequencyGhz, double percent);

// The share of the year the rain's attenuation exceeds a margin: the p at which A_p is the margin,
// Below 0.001 or Above 1 beyond the relation's ends; 100 % for a margin of 0 dB or less.
YearShare rainOutage(double attenuation001Db, double frequencyGhz, double marginDb);

// Vigants–Barnett: P = 6.0e-7 a b f D³ 10^(-M/10) of the year, in %, at most 100; 100 for a
// margin of 0 dB or less; none for a negative distance or a frequency not above 0.
std::optional<double> multipathOutage(
    Terrain terrain, Climate climate, double frequencyGhz, double distanceKm, double marginDb);

// One rate of a receiver.
struct RateAvailability
{
    std::string rate;
    double sensitivityDbm = 0;
    double marginDb = 0;
    OptionalFigure reachKm; // where the margin shrinks to 0 dB in free space
    std::optional<double> multipath; // % of the year
    std::optional<YearShare> rain;
    std::optional<YearShare> outage; // the two added, at most 100 %
    std::optional<YearShare> availability; // 100 % less the outage
    std::optional<YearShare> outageMinutes; // a year's outage in minutes
    // Each cause's part of the outage, in %, when both are figures and the link is not down all
    // year.
    OptionalFigure multipathPart;
    OptionalFigure rainPart;
};

// One direction: the level received and the rates of the receiver there, fastest first, with the
// fastest that keeps a margin above 0 dB (the exact margin, as the year takes it: at 0 dB or less
// the link is down all year), of 10 dB (as the margin reads with two decimals), and the link up
// 99.99 % of the year (indexes into `rates`, -1 for none).
struct DirectionAvailability
{
    std::string receiver;
    double levelDbm = 0;
    std::vector<RateAvailability> rates;
    int fastestWithoutMargin = -1;
    int fastestWithFadeMargin = -1;
    int fastestFourNines = -1;
};

// The path as the budget left it.
struct PathFigures
{
    double distanceKm = 0;
    double frequencyGhz = 0;
    double levelAtBDbm = 0; // A transmits
    double levelAtADbm = 0; // B transmits
};

// The year's weather and ground: the inputs' choices and the rain rate read from them.
struct PathWeather
{
    Terrain terrain = Terrain::Average;
    Climate climate = Climate::HotHumid;
    Polarization polarization = Polarization::Vertical;
    double rainRateMmH = 95;
};

PathWeather weatherOf(const ReliabilityInputs &inputs, double rainRateMmH);

struct LinkAvailability
{
    PathFigures path;
    PathWeather weather;
    std::optional<PathRain> rain;
    DirectionAvailability atB; // A transmits, the receiver at B
    DirectionAvailability atA; // B transmits, the receiver at A
};

LinkAvailability linkAvailability(const PathFigures &path, const Receiver &receiverAtA,
    const Receiver &receiverAtB, const PathWeather &weather);
LinkAvailability linkAvailability(const LinkAnalysis &analysis, const Receiver &receiverAtA,
    const Receiver &receiverAtB, const PathWeather &weather);

} // namespace Link
