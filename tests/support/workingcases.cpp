/*
 * Builds whole link calculations for tests of the printed working: random ones from a seed, and
 * ones rebuilt from the "link" vectors. Each is grown into a WorkingCase with receivers, weather,
 * availability and usually a ground profile. One Draw is threaded through every step, so the order
 * of the draws is part of the result, and the same seed and separator give the same cases
 * everywhere. Inputs whose numbers cannot be computed are dropped. sections() then turns a case
 * into working sections with the program's own formatters.
 */
#include "tests/support/workingcases.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <random>
#include <string_view>
#include <utility>

#include <QJsonObject>

#include "link/ground/profile.h"
#include "link/ground/profileworking.h"
#include "link/model/availabilityworking.h"
#include "link/model/linkanalysis.h"
#include "link/model/receivers.h"
#include "numtext/numtext.h"
#include "tests/support/vectors.h"

namespace {

// Draws from a seed the same way on every machine: the engine's numbers are fixed by the
// standard, the distributions' are not, so none is used.
class Draw
{
public:
    explicit Draw(std::uint32_t seed)
        : m_engine(seed)
    { }

    // 0 ≤ n < count
    std::size_t below(std::size_t count) { return m_engine() % count; }
    // With percent 30 the result is true for 30 of the 100 values below() can give; 0 is never
    // true and 100 always is.
    bool chance(int percent) { return below(100) < static_cast<std::size_t>(percent); }
    // A value in [from, to).
    double between(double from, double to)
    {
        // Dividing a 32-bit draw by 2^32 keeps the result below to: the largest draw falls short
        // of it by a 2^-32 share of the span.
        return from + (to - from) * static_cast<double>(m_engine()) / 4294967296.0;
    }
    template <typename T, std::size_t N> const T &oneOf(const std::array<T, N> &items)
    {
        return items[below(N)];
    }

private:
    std::mt19937 m_engine;
};

// A number as the user types it: `decimals` decimals, the desktop's separator, trailing zeros
// dropped.
std::string typed(double value, int decimals, char separator)
{
    std::string text = NumText::str(value, 0, decimals);
    // Zeros are trimmed only after a decimal point: "12.300" becomes "12.3" and "5.000" becomes
    // "5", while "100" keeps its zeros.
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    // A small negative value rounded away, such as -0.0001 with three decimals, comes out
    // "-0.000", is trimmed to "-0" and is typed as "0".
    if (text == "-0")
        text = "0";
    std::replace(text.begin(), text.end(), '.', separator);
    return text;
}

// A text of the program's own table, typed on this desktop.
std::string local(std::string text, char separator)
{
    // The table's texts use a comma, which becomes the desktop's separator, so "12,313" on a '.'
    // desktop is "12.313".
    std::replace(text.begin(), text.end(), ',', separator);
    return text;
}

std::string distanceText(Draw &draw, char s)
{
    // Six equally likely shapes of distance, from whole numbers to fifteen decimals and fixed
    // texts.
    switch (draw.below(6)) {
    case 0:
        return typed(std::floor(draw.between(1, 60)), 0, s); // whole km: the rain's halves
    case 1:
        return typed(draw.between(0.05, 80), 3, s); // "12,313"
    case 2:
        return typed(draw.between(0.01, 2), 2, s); // short: r at its maximum
    case 3:
        return typed(draw.between(1, 100), 15, s); // every digit a double holds
    case 4:
        return local(
            draw.oneOf(std::array<std::string, 6> { "12,313", "0,3", "5", "40", "1000", "0,001" }),
            s);
    default:
        return typed(draw.between(100, 3000), 1, s);
    }
}

std::string frequencyText(Draw &draw, char s)
{
    switch (draw.below(4)) {
    case 0:
        return local(draw.oneOf(std::array<std::string, 10> { "2,4", "5,8", "2,437", "4,995",
                         "5,999999999999999", "1,5", "3,5", "10", "24", "0,9" }),
            s);
    case 1:
        return typed(draw.between(1.01, 4.99), 3, s); // the catalogue's cables
    case 2:
        return typed(draw.between(5, 5.99), 2, s); // the typed attenuations
    default:
        return typed(draw.between(1, 40), 6, s);
    }
}

Link::StationInput stationInput(Draw &draw, char s, bool wild)
{
    Link::StationInput in;
    // Five equally likely ways to give the power; in the fixed-text shape both unit boxes may end
    // up ticked.
    switch (draw.below(5)) {
    case 0:
        in.powerText = typed(draw.between(-10, 30), static_cast<int>(draw.below(4)), s);
        in.powerInDbm = true;
        break;
    case 1:
        in.powerText =
            local(draw.oneOf(std::array<std::string, 5> { "19,996", "20", "-5", "17,5", "0" }), s);
        in.powerInDbm = true;
        in.powerInMilliwatts = draw.chance(30);
        break;
    case 2:
        in.powerText = typed(draw.between(0.001, 1000), static_cast<int>(draw.below(4)), s);
        // Milliwatts unless the text is empty or "0", which is marked as dBm instead.
        in.powerInMilliwatts = !in.powerText.empty() && in.powerText != "0";
        in.powerInDbm = !in.powerInMilliwatts;
        break;
    case 3:
        in.powerText = draw.chance(50) ? "100" : "abc";
        in.powerInMilliwatts = false; // no unit: counted as 0 dBm
        break;
    default:
        in.powerText =
            local(draw.oneOf(std::array<std::string, 5> { "100", "32", "0,5", "0,001", "200" }), s);
        in.powerInMilliwatts = true;
        break;
    }
    // The wild flag is shared by both stations of a case. When it is set, 30% of stations get
    // extreme gain texts, which are used without the separator.
    in.antennaGainText = wild && draw.chance(30)
        ? draw.oneOf(std::array<std::string, 4> { "1E15", "-1E15", "5000", "-300" })
        : typed(draw.between(-3, 35), static_cast<int>(draw.below(3)), s);
    static const std::array<std::string, 7> models { "RGC213", "LMR400", "LMR600", "CF 1/2",
        "CF 7/8", "CF 1 5/8", "Outros" };
    in.cableModelText = draw.oneOf(models);
    in.ownAttenuationText = typed(draw.between(2, 40), static_cast<int>(draw.below(3)), s);
    in.cableLengthText = typed(draw.between(0, 60), static_cast<int>(draw.below(3)), s);
    // Spark-gap yes and no are drawn independently, so both or neither may be ticked.
    in.sparkGapYes = draw.chance(50);
    in.sparkGapNo = draw.chance(50);
    in.connectorCountText = typed(std::floor(draw.between(0, 6)), 0, s);
    if (draw.chance(10))
        in.connectorCountText = local("1,5", s);
    return in;
}

// A receiver of the user's own: rates fastest first, sensitivities typed with up to six decimals,
// and, now and then, one so near the level received that its margin is a hair above or below
// 0 dB, or just 0.
Link::Receiver ownReceiver(Draw &draw, double levelDbm, char station)
{
    Link::Receiver r;
    r.name = std::string("Meu rádio em ") + station;
    const std::size_t count = 1 + draw.below(6);
    // Margins from a few dB below 0 to some 35 dB above.
    double sensitivity = levelDbm - draw.between(-5, 35);
    for (std::size_t i = 0; i < count; ++i) {
        // A power of ten from 1 to 10^6 rounds the sensitivity to 0 to 6 decimals: -70.1234 at
        // scale 100 becomes -70.12.
        const double scale = std::pow(10.0, static_cast<double>(draw.below(7)));
        double typedValue = std::round(sensitivity * scale) / scale;
        if (draw.chance(25)) {
            static const std::array<double, 7> hairs { -0.004, -0.0049999, 0, 1e-9, 0.004, 0.005,
                -1e-9 };
            // In a quarter of the rates the sensitivity is set a hair from the level, subtracting
            // in long double and rounding to double once.
            typedValue =
                static_cast<double>(static_cast<long double>(levelDbm) - draw.oneOf(hairs));
        }
        // Clamped one dB inside the program's sensitivity limits, which can move a hair value off
        // the level.
        typedValue = std::clamp(
            typedValue, Link::weakestSensitivityDbm + 1, Link::strongestSensitivityDbm - 1);
        // Each later rate is at least 0.5 dB lower than the one before, keeping the list fastest
        // first.
        if (!r.rates.empty())
            typedValue = std::min(typedValue, r.rates.back().sensitivityDbm - 0.5);
        r.rates.push_back({ std::string("Taxa ") + station + std::to_string(i + 1), typedValue });
        sensitivity = typedValue - draw.between(0.5, 6);
    }
    return r;
}

Link::Receiver receiverFor(Draw &draw, double levelDbm, char station)
{
    // Four cases in ten get a receiver of the user's own; the rest get a standard one chosen
    // uniformly.
    if (draw.chance(40))
        return ownReceiver(draw, levelDbm, station);
    const std::vector<Link::Receiver> &standard = Link::standardReceivers();
    return standard[draw.below(standard.size())];
}

// A profile over a few points: ground typed with up to two decimals, what stands there, masts;
// now and then a hill that hides B, or flat ground that clears.
Link::TracedProfile profileFor(Draw &draw, double frequencyGhz, char s)
{
    static const std::array<Link::Refraction, 3> refractions { Link::Refraction::Standard,
        Link::Refraction::None, Link::Refraction::Bad };
    Link::TracedProfile traced;
    traced.request.inputs.refraction = draw.oneOf(refractions);
    traced.frequencyGhz = frequencyGhz;
    traced.source = "tabela";
    Link::ProfileInput input;
    input.frequencyGhz = frequencyGhz;
    // The refraction is stored in the request and its factor is fed to the analysis, so the traced
    // profile and its numbers agree.
    input.k = Link::refractionFactor(traced.request.inputs.refraction);
    const double length = draw.chance(20) ? draw.between(0.02, 0.5) : draw.between(0.5, 60);
    const std::size_t between = 1 + draw.below(6);
    const double base = draw.between(0, 900);
    // In 30% of profiles relief is 0, so all inner ground equals the base rounded to hundredths.
    const double relief = draw.chance(30) ? 0 : draw.between(1, 250);
    input.samples.push_back({ 0, std::round(base * 10) / 10, 0 });
    for (std::size_t i = 1; i <= between; ++i) {
        // Inner points are evenly spaced: two of them on a length of 30 sit at 10 and 20.
        const double at = length * static_cast<double>(i) / static_cast<double>(between + 1);
        const double ground = std::round((base + draw.between(-relief, relief)) * 100) / 100;
        const double clutter =
            draw.chance(30) ? draw.oneOf(std::array<double, 3> { 5, 12.5, 20 }) : 0;
        input.samples.push_back({ std::round(at * 1000) / 1000, ground, clutter });
    }
    input.samples.push_back(
        { std::round(length * 1000) / 1000, std::round(draw.between(0, 900) * 10) / 10, 0 });
    // Heights on A are rounded to halves and on B to tenths, so typing them with one decimal gives
    // exactly the numbers analysed.
    input.antennaAM = std::round(draw.between(2, 60) * 2) / 2;
    input.antennaBM = std::round(draw.between(2, 60) * 10) / 10;
    traced.request.inputs.siteA.antennaHeight = typed(input.antennaAM, 1, s);
    traced.request.inputs.siteB.antennaHeight = typed(input.antennaBM, 1, s);
    traced.request.separator = s;
    traced.result = Link::analyseProfile(input);
    return traced;
}

Link::PathWeather weatherFor(Draw &draw, std::string &zone, char s)
{
    static const std::array<Link::Terrain, 3> terrains { Link::Terrain::Smooth,
        Link::Terrain::Average, Link::Terrain::Mountainous };
    static const std::array<Link::Climate, 3> climates { Link::Climate::HotHumid,
        Link::Climate::Temperate, Link::Climate::Dry };
    Link::ReliabilityInputs inputs;
    inputs.terrain = draw.oneOf(terrains);
    inputs.climate = draw.oneOf(climates);
    inputs.polarization =
        draw.chance(50) ? Link::Polarization::Vertical : Link::Polarization::Horizontal;
    const std::vector<Link::RainZone> &zones = Link::rainZones();
    // Half the cases name a rain zone; the others empty the zone and type a rate, which is "0,5"
    // in one of five.
    if (draw.chance(50)) {
        inputs.rainZone = std::string(zones[draw.below(zones.size())].name);
    } else {
        inputs.rainZone.clear();
        inputs.rainRateText = draw.chance(20) ? local("0,5", s) : typed(draw.between(1, 300), 1, s);
    }
    // The chosen zone, empty when a rate was typed, goes back through zone for the availability
    // working.
    zone = inputs.rainZone;
    const auto rate = Link::rainRateOf(inputs, s);
    return Link::weatherOf(inputs, std::get<double>(rate));
}

WorkingCase caseOf(std::string name, const Link::Computation &c, Draw &draw, char s)
{
    WorkingCase w;
    w.name = std::move(name);
    w.computation = c;
    // The draws below run in a fixed order: choice, receiver A, receiver B, weather, year, then
    // profile. Reordering them changes every case a seed gives.
    w.computation.choice = draw.below(Link::sensitivityChoices.size());
    const Link::Receiver atA = receiverFor(draw, c.analysis.atA.levelDbm, 'A');
    const Link::Receiver atB = receiverFor(draw, c.analysis.atB.levelDbm, 'B');
    const Link::PathWeather weather = weatherFor(draw, w.rainZone, s);
    w.availability = Link::linkAvailability(c.analysis, atA, atB, weather);
    // The year is shown in 92% of cases and a profile is computed in 75%.
    w.withYear = draw.chance(92);
    if (draw.chance(75))
        w.profile = profileFor(draw, c.stations.frequencyGhz, s);
    return w;
}

} // namespace

std::vector<Link::WorkingSection> WorkingCase::sections() const
{
    const char s = computation.separator;
    Link::WorkingExtras extras;
    if (profile)
        extras.profile = Link::profileWorking(*profile, s);
    extras.availability = Link::availabilityWorking(availability, rainZone, withYear, s);
    return Link::workingOf(computation, s, extras);
}

std::optional<Link::Computation> completeComputation(
    const Link::LinkBudgetInput &input, char separator)
{
    Link::Computation c;
    c.inputs = input;
    c.separator = separator;
    // Any NumText::Error from the stations, the path or the rating means the inputs cannot be
    // computed, and no case is made.
    try {
        c.stations = Link::computeStations(input, separator);
        c.path = Link::computePath(c.stations.distanceKm, c.stations.frequencyGhz,
            c.stations.stationA, c.stations.stationB);
        // The rating is evaluated only so that it throws here; its value is not kept.
        static_cast<void>(c.rating());
    } catch (const NumText::Error &) {
        return std::nullopt;
    }
    c.analysis = Link::analyseLink(c.stations, c.path);
    return c;
}

std::vector<WorkingCase> randomWorkingCases(std::uint32_t seed, int count, char separator)
{
    Draw draw(seed);
    std::vector<WorkingCase> cases;
    // Rejected inputs still use up draws but add no case, so the names count only accepted cases.
    while (static_cast<int>(cases.size()) < count) {
        Link::LinkBudgetInput input;
        input.distanceText = distanceText(draw, separator);
        input.frequencyText = frequencyText(draw, separator);
        const bool wild = draw.chance(8);
        input.stationA = stationInput(draw, separator, wild);
        input.stationB = stationInput(draw, separator, wild);
        // A name is the separator, the seed, a dash and the index: the third case of seed 7 with
        // ',' is ",7-2".
        if (const std::optional<Link::Computation> c = completeComputation(input, separator))
            cases.push_back(caseOf(std::string(1, separator) + std::to_string(seed) + "-"
                    + std::to_string(cases.size()),
                *c, draw, separator));
    }
    return cases;
}

std::vector<WorkingCase> vectorWorkingCases()
{
    std::vector<WorkingCase> cases;
    for (const VectorCase &v : loadVectors("link")) {
        const QJsonObject controls = v.data[QStringLiteral("controls")].toObject();
        const auto text = [&](const char *name) {
            return controls[QString::fromLatin1(name)].toString().toStdString();
        };
        const auto ticked = [&](const char *name) {
            return controls[QString::fromLatin1(name)].toBool();
        };
        Link::LinkBudgetInput input;
        input.distanceText = text("Edit1");
        input.frequencyText = text("Edit2");
        // The braces fill StationInput in the order of its fields, so these control names must
        // keep that order.
        input.stationA = { text("Edit3"), ticked("CheckBox1"), ticked("CheckBox2"), text("Edit4"),
            text("ComboBox1"), text("Edit11"), text("Edit7"), ticked("CheckBox3"),
            ticked("CheckBox4"), text("Edit8") };
        input.stationB = { text("Edit5"), ticked("CheckBox5"), ticked("CheckBox6"), text("Edit6"),
            text("ComboBox2"), text("Edit12"), text("Edit9"), ticked("CheckBox7"),
            ticked("CheckBox8"), text("Edit10") };
        // The separator is the first character of the case's "separator" text.
        const char separator = v.data[QStringLiteral("separator")].toString().toLatin1().at(0);
        std::uint32_t seed = 0;
        // The id hashed in base 31 seeds the draws, so each case gets the same receivers and
        // weather on every run: "ab" gives 97 × 31 + 98 = 3105.
        for (const char ch : v.id)
            seed = seed * 31 + static_cast<unsigned char>(ch);
        Draw draw(seed);
        if (const std::optional<Link::Computation> c = completeComputation(input, separator))
            cases.push_back(caseOf(v.id, *c, draw, separator));
    }
    return cases;
}
