/*
 * Works out, for each direction of a link and each rate of the receiver there, the margin, the
 * free-space reach and the share of the year that multipath and rain take the link down, then the
 * availability and the minutes a year. linkAvailability computes the path's rain once and hands it
 * to direction for each end. direction calls rateAvailability for each rate, which adds the two
 * causes and takes the complement. A YearShare's bound travels through the sum, the complement and
 * the minutes. A figure the arithmetic cannot hold comes back as an empty optional, never as an
 * error.
 */
#include "link/model/availability.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstddef>

#include "link/model/receivers.h"
#include "numtext/numtext.h"
#include "numtext/quote.h"

namespace Link {

namespace {

    using Bound = YearShare::Bound;

    // Turns NaN, infinities and long double results beyond double's range into no value, so the
    // narrowing cast never yields an infinity.
    std::optional<double> finite(long double value)
    {
        if (!std::isfinite(value) || std::fabs(value) > DBL_MAX)
            return std::nullopt;
        return static_cast<double>(value);
    }

    // One regression of ITU-R P.838-3: Σ a_j exp(-((log10 f - b_j) / c_j)²) + m log10 f + c.
    template <std::size_t N> struct Regression
    {
        std::array<long double, N> a, b, c;
        long double m, offset;

        // Evaluates the fit at log10 of the frequency: the linear term plus one Gaussian term per
        // column of the table.
        long double at(long double log10f) const
        {
            long double sum = m * log10f + offset;
            for (std::size_t j = 0; j < N; ++j) {
                const long double x = (log10f - b[j]) / c[j];
                sum += a[j] * std::exp(-x * x);
            }
            return sum;
        }
    };

    // Tables 1 to 4 of ITU-R P.838-3: log10 kH, log10 kV, αH, αV.
    const Regression<4> log10kH { { -5.33980L, -0.35351L, -0.23789L, -0.94158L },
        { -0.10008L, 1.26970L, 0.86036L, 0.64552L }, { 1.13098L, 0.45400L, 0.15354L, 0.16817L },
        -0.18961L, 0.71147L };
    const Regression<4> log10kV { { -3.80595L, -3.44965L, -0.39902L, 0.50167L },
        { 0.56934L, -0.22911L, 0.73042L, 1.07319L }, { 0.81061L, 0.51059L, 0.11899L, 0.27195L },
        -0.16398L, 0.63297L };
    const Regression<5> alphaH { { -0.14318L, 0.29591L, 0.32177L, -5.37610L, 16.1721L },
        { 1.82442L, 0.77564L, 0.63773L, -0.96230L, -3.29980L },
        { -0.55187L, 0.19822L, 0.13164L, 1.47828L, 3.43990L }, 0.67849L, -1.95537L };
    const Regression<5> alphaV { { -0.07771L, 0.56727L, -0.20238L, -48.2991L, 48.5833L },
        { 2.33840L, 0.95545L, 1.14520L, 0.791669L, 0.791459L },
        { -0.76284L, 0.54039L, 0.26809L, 0.116226L, 0.116479L }, -0.053739L, 0.83433L };

    // log10 (A_p / A0.01) at log10 p.
    long double log10Scale(const RainScaling &s, long double log10p)
    {
        // Below 10 GHz (C1 ≈ 0.1125, C2 ≈ 0.583, C3 ≈ 0.0545) and at p = 0.01 this gives about
        // -0.0007, a ratio of about 1, as A0.01 requires.
        return std::log10(s.c1) - (s.c2 + s.c3 * log10p) * log10p;
    }

    // Compared as the page shows it: a margin that reads "10.00" keeps 10 dB.
    bool keeps(double marginDb, double keptDb)
    {
        // A margin of 9.996 dB reads "10.00" and so keeps a 10 dB fade margin, even though the
        // exact value is below it.
        return NumText::strToFloat(NumText::str(marginDb, 3, 2), '.') >= keptDb;
    }

    // Up some of the year: the exact margin is above 0 dB, as multipath and rain take it.
    bool upSomeOfTheYear(double marginDb)
    {
        // Unlike keeps, this compares the exact value: 0.001 dB counts, 0 dB does not. This
        // matches the 100 % outage that both causes give at 0 dB or less.
        return marginDb > 0;
    }

    // The two causes added, at most 100 % of the year; the rain's bound carries over.
    YearShare added(double multipath, const YearShare &rain)
    {
        // If multipath alone is 100, the whole year is down, exactly. A sum reaching 100 is
        // exactly 100 unless the rain is only an upper bound. Otherwise the rain's bound carries
        // over: 0.5 plus "< 0.001" gives "< 0.501".
        const double sum = static_cast<double>(static_cast<long double>(multipath) + rain.percent);
        if (multipath >= 100 || (sum >= 100 && rain.bound != Bound::Below))
            return { 100, Bound::Exact };
        return { std::min(sum, 100.0), rain.bound };
    }

    YearShare complement(const YearShare &outage)
    {
        // An outage under x leaves the availability over 100 − x, so Below and Above swap.
        const Bound flipped = outage.bound == Bound::Below ? Bound::Above
            : outage.bound == Bound::Above                 ? Bound::Below
                                                           : Bound::Exact;
        return { static_cast<double>(100 - static_cast<long double>(outage.percent)), flipped };
    }

    RateAvailability rateAvailability(const ReceiverRate &rate, double levelDbm,
        const PathFigures &path, const PathWeather &weather, const std::optional<PathRain> &rain)
    {
        RateAvailability r;
        r.rate = rate.name;
        r.sensitivityDbm = rate.sensitivityDbm;
        r.marginDb = static_cast<double>(static_cast<long double>(levelDbm) - rate.sensitivityDbm);
        // Free space loses 20 dB per decade of distance, so the margin runs out at d·10^(M/20): 10
        // km with 20 dB reaches 100 km.
        r.reachKm =
            finite(path.distanceKm * std::pow(10.0L, static_cast<long double>(r.marginDb) / 20));
        r.multipath = multipathOutage(
            weather.terrain, weather.climate, path.frequencyGhz, path.distanceKm, r.marginDb);
        // With no path rain, r.rain stays empty, and the early return below leaves the outage,
        // availability, minutes and parts empty.
        if (rain)
            r.rain = rainOutage(rain->attenuation001Db, path.frequencyGhz, r.marginDb);
        if (!r.multipath || !r.rain)
            return r;
        r.outage = added(*r.multipath, *r.rain);
        r.availability = complement(*r.outage);
        // The minutes ride in the percent field: 0.01 % of 525 600 minutes is about 52.6 minutes,
        // with the outage's bound kept.
        r.outageMinutes = YearShare {
            static_cast<double>(static_cast<long double>(r.outage->percent) / 100 * minutesPerYear),
            r.outage->bound
        };
        const long double sum = static_cast<long double>(*r.multipath) + r.rain->percent;
        // The causes are split only when the rain is an exact figure and the sum lies strictly
        // between 0 and 100. A zero sum would divide by zero. Example: 0.003 % multipath and 0.001
        // % rain give 75 % and 25 %.
        if (r.rain->bound == Bound::Exact && sum < 100 && sum > 0) {
            r.multipathPart = static_cast<double>(*r.multipath / sum * 100);
            r.rainPart = static_cast<double>(r.rain->percent / sum * 100);
        }
        return r;
    }

    DirectionAvailability direction(const Receiver &receiver, double levelDbm,
        const PathFigures &path, const PathWeather &weather, const std::optional<PathRain> &rain)
    {
        DirectionAvailability d;
        d.receiver = receiver.name;
        d.levelDbm = levelDbm;
        // Rates are taken in the receiver's order, and each index is set only at the first rate
        // that qualifies.
        for (const ReceiverRate &rate : receiver.rates) {
            const int index = static_cast<int>(d.rates.size());
            d.rates.push_back(rateAvailability(rate, levelDbm, path, weather, rain));
            const RateAvailability &r = d.rates.back();
            if (d.fastestWithoutMargin < 0 && upSomeOfTheYear(r.marginDb))
                d.fastestWithoutMargin = index;
            if (d.fastestWithFadeMargin < 0 && keeps(r.marginDb, fadeMarginDb))
                d.fastestWithFadeMargin = index;
            // An Above bound never qualifies, since the outage may be larger. The 1e-12 slack lets
            // a sum meant to be exactly 0.01 % still count when rounding lands it a hair above.
            if (d.fastestFourNines < 0 && r.outage && r.outage->bound != Bound::Above
                && r.outage->percent <= 100 - fourNinesPercent + 1e-12)
                d.fastestFourNines = index;
        }
        return d;
    }

} // namespace

RainScaling rainScaling(double frequencyGhz)
{
    const long double f = frequencyGhz;
    // At 20 GHz, log10(2^0.8) ≈ 0.241, so C0 ≈ 0.216. At 10 GHz and below, C0 is 0.12.
    const long double c0 = f >= 10 ? 0.12L + 0.4L * std::log10(std::pow(f / 10, 0.8L)) : 0.12L;
    return { c0, std::pow(0.07L, c0) * std::pow(0.12L, 1 - c0), 0.855L * c0 + 0.546L * (1 - c0),
        0.139L * c0 + 0.043L * (1 - c0) };
}

long double terrainFactor(Terrain terrain)
{
    // Average, and any value these cases do not name, falls through to 1 (0.5 for the climate
    // below).
    switch (terrain) {
    case Terrain::Smooth:
        return 4;
    case Terrain::Mountainous:
        return 0.25L;
    case Terrain::Average:
        break;
    }
    return 1;
}

long double climateFactor(Climate climate)
{
    switch (climate) {
    case Climate::Temperate:
        return 0.25L;
    case Climate::Dry:
        return 0.125L;
    case Climate::HotHumid:
        break;
    }
    return 0.5L;
}

const std::vector<RainZone> &rainZones()
{
    static const std::vector<RainZone> zones { { "A", 8 }, { "B", 12 }, { "C", 15 }, { "D", 19 },
        { "E", 22 }, { "F", 28 }, { "G", 30 }, { "H", 32 }, { "J", 35 }, { "K", 42 }, { "L", 60 },
        { "M", 63 }, { "N", 95 }, { "P", 145 }, { "Q", 115 } };
    return zones;
}

std::optional<double> rainZoneRate(std::string_view zone)
{
    const std::vector<RainZone> &zones = rainZones();
    // Exact, case-sensitive match: "a" finds nothing.
    const auto found = std::find_if(
        zones.begin(), zones.end(), [zone](const RainZone &z) { return z.name == zone; });
    if (found == zones.end())
        return std::nullopt;
    return found->rainRateMmH;
}

std::variant<double, RainRateError> readRainRate(std::string_view text, char separator)
{
    double rate = 0;
    try {
        rate = NumText::strToFloat(text, separator);
    } catch (const NumText::Error &) {
        return RainRateError { "A intensidade da chuva " + NumText::quoted(text)
            + " não é um número." };
    }
    // The negated test also rejects NaN. Zero is refused; 300 itself is accepted.
    if (!(rate > 0) || rate > heaviestRainMmH)
        return RainRateError { "A intensidade da chuva " + NumText::quoted(text)
            + " fica fora do que chove: acima de 0 e até 300 mm/h." };
    return rate;
}

std::variant<double, RainRateError> rainRateOf(const ReliabilityInputs &inputs, char separator)
{
    // A chosen zone wins over the typed text, and an unknown zone is an error rather than a
    // fallback to that text.
    if (inputs.rainZone.empty())
        return readRainRate(inputs.rainRateText, separator);
    if (const std::optional<double> rate = rainZoneRate(inputs.rainZone))
        return *rate;
    return RainRateError { "A zona de chuva " + NumText::quoted(inputs.rainZone)
        + " não é uma das zonas da ITU (A a Q)." };
}

std::optional<RainCoefficients> rainCoefficients(double frequencyGhz, Polarization polarization)
{
    // Negated so that NaN is rejected too.
    if (!(frequencyGhz >= 1 && frequencyGhz <= 1000))
        return std::nullopt;
    const long double x = std::log10(static_cast<long double>(frequencyGhz));
    const bool vertical = polarization == Polarization::Vertical;
    const long double log10k = vertical ? log10kV.at(x) : log10kH.at(x);
    const long double alpha = vertical ? alphaV.at(x) : alphaH.at(x);
    return RainCoefficients { static_cast<double>(std::pow(10.0L, log10k)),
        static_cast<double>(alpha) };
}

std::optional<PathRain> pathRain(
    double frequencyGhz, double distanceKm, Polarization polarization, double rainRateMmH)
{
    const std::optional<RainCoefficients> c = rainCoefficients(frequencyGhz, polarization);
    // A distance of 0 passes and gives an A0.01 of 0.
    if (!c || !(distanceKm >= 0) || !(rainRateMmH > 0))
        return std::nullopt;
    const long double d = distanceKm;
    const long double rate = rainRateMmH;
    const long double gamma = c->k * std::pow(rate, static_cast<long double>(c->alpha));
    const long double denominator = pathFactorDenominator(d, rate, c->alpha, frequencyGhz);
    // A denominator under 0.4, including a negative one on a short path, would make r exceed 2.5
    // or turn negative, so r is held at 2.5.
    const long double r =
        denominator < smallestPathFactorDenominator ? largestPathFactor : 1 / denominator;
    const std::optional<double> a001 = finite(gamma * d * r);
    if (!a001)
        return std::nullopt;
    return PathRain { *c, static_cast<double>(gamma), static_cast<double>(r), *a001 };
}

long double pathFactorDenominator(
    long double distanceKm, long double rainRateMmH, long double alpha, long double frequencyGhz)
{
    return 0.477L * std::pow(distanceKm, 0.633L) * std::pow(rainRateMmH, 0.073L * alpha)
        * std::pow(frequencyGhz, 0.123L)
        - 10.579L * (1 - std::exp(-0.024L * distanceKm));
}

std::optional<double> rainAttenuationExceeded(
    double attenuation001Db, double frequencyGhz, double percent)
{
    // Outside 0.001 % to 1 % the relation is not extrapolated.
    if (!(percent >= rainRelationFrom && percent <= rainRelationTo))
        return std::nullopt;
    const long double scale =
        log10Scale(rainScaling(frequencyGhz), std::log10(static_cast<long double>(percent)));
    return finite(attenuation001Db * std::pow(10.0L, scale));
}

YearShare rainOutage(double attenuation001Db, double frequencyGhz, double marginDb)
{
    if (!(marginDb > 0))
        return { 100, Bound::Exact };
    // With no rain attenuation, the share is reported as under the relation's lower end.
    if (!(attenuation001Db > 0))
        return { rainRelationFrom, Bound::Below };
    const RainScaling s = rainScaling(frequencyGhz);
    // Worked in logarithms, so that no margin or attenuation overflows: with L = log10 p,
    // C3 L² + C2 L + ρ = 0 where ρ = log10 (M / A0.01) - log10 C1. Between the ends the relation
    // falls as p grows, so the root within them is the larger one.
    const long double rho = std::log10(static_cast<long double>(marginDb))
        - std::log10(static_cast<long double>(attenuation001Db)) - std::log10(s.c1);
    const long double lowEnd = std::log10(static_cast<long double>(rainRelationFrom));
    // If the margin exceeds A at p = 0.001, rain exceeds it less often than that end.
    if (rho > -(s.c2 + s.c3 * lowEnd) * lowEnd)
        return { rainRelationFrom, Bound::Below };
    // At p = 1 the scale is log10 C1, so ρ < 0 means the margin is under A_1.
    if (rho < 0)
        return { rainRelationTo, Bound::Above };
    // Below 10 GHz, with the margin equal to A0.01: ρ ≈ 0.949, the discriminant ≈ 0.133 and the
    // root ≈ -2.0, so p ≈ 0.01 %. The max keeps the square root real against rounding.
    const long double root =
        (-s.c2 + std::sqrt(std::max(0.0L, s.c2 * s.c2 - 4 * s.c3 * rho))) / (2 * s.c3);
    const long double log10p = std::clamp(root, lowEnd, 0.0L);
    return { static_cast<double>(std::pow(10.0L, log10p)), Bound::Exact };
}

std::optional<double> multipathOutage(
    Terrain terrain, Climate climate, double frequencyGhz, double distanceKm, double marginDb)
{
    if (!(frequencyGhz > 0) || !(distanceKm >= 0))
        return std::nullopt;
    if (!(marginDb > 0))
        return 100;
    // No distance means no fading, and it avoids log10 of 0 below.
    if (distanceKm == 0)
        return 0;
    // In logarithms: D³ may overflow where 10^(-M/10) underflows.
    const long double log10Fraction =
        std::log10(6.0e-7L * terrainFactor(terrain) * climateFactor(climate) * frequencyGhz)
        + 3 * std::log10(static_cast<long double>(distanceKm))
        - static_cast<long double>(marginDb) / 10;
    // Example: average terrain, hot and humid, 5 GHz, 10 km, 30 dB gives log10(1.5e-6) + 3 − 3, so
    // 1.5e-4 %.
    if (log10Fraction >= 0)
        return 100;
    return static_cast<double>(100 * std::pow(10.0L, log10Fraction));
}

PathWeather weatherOf(const ReliabilityInputs &inputs, double rainRateMmH)
{
    return { inputs.terrain, inputs.climate, inputs.polarization, rainRateMmH };
}

LinkAvailability linkAvailability(const PathFigures &path, const Receiver &receiverAtA,
    const Receiver &receiverAtB, const PathWeather &weather)
{
    LinkAvailability a;
    a.path = path;
    a.weather = weather;
    a.rain =
        pathRain(path.frequencyGhz, path.distanceKm, weather.polarization, weather.rainRateMmH);
    // The level at B, from A's transmission, goes with B's receiver; the same rain serves both
    // directions.
    a.atB = direction(receiverAtB, path.levelAtBDbm, path, weather, a.rain);
    a.atA = direction(receiverAtA, path.levelAtADbm, path, weather, a.rain);
    return a;
}

LinkAvailability linkAvailability(const LinkAnalysis &analysis, const Receiver &receiverAtA,
    const Receiver &receiverAtB, const PathWeather &weather)
{
    return linkAvailability(PathFigures { analysis.distanceKm, analysis.frequencyGhz,
                                analysis.atB.levelDbm, analysis.atA.levelDbm },
        receiverAtA, receiverAtB, weather);
}

} // namespace Link
