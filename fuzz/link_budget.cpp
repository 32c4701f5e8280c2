// The whole link computation from arbitrary texts and ticks: computeStations, computePath and the
// rating against each of the four sensitivities, as "Calcular" and the choices run them. Nothing
// crashes; every figure that comes out is finite, the link level is the weaker direction's and the
// gauge stays in its range; every failure is a number error with one of the program's texts: an
// arithmetic one, or a refused text quoting one of the texts typed (or the empty spark gap text
// when neither box is ticked). The analysis of a computation that reached its end never fails,
// and its figures are finite or off the scale; nor does its working, with the year's at the
// course's receiver, and no line of it writes a figure the program could not.
//
// The input is lines. The first line's first character is the separator ('.' a point, anything
// else a comma) and its next eight are the ticks, '1' ticked: station A's mW, dBm, spark gap yes
// and no, then station B's the same. The next lines are the distance, the frequency, then for
// station A and then B the power, antenna gain, cable model, own attenuation, cable length and
// connector count. Missing lines are empty texts.

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/check.h"
#include "link/model/analysistext.h"
#include "link/model/availabilityworking.h"
#include "link/model/computation.h"
#include "link/model/linkanalysis.h"
#include "link/model/linkbudget.h"
#include "link/model/receivers.h"
#include "link/model/working.h"
#include "numtext/numtext.h"

namespace {

using Fuzz::require;

std::vector<std::string_view> linesOf(std::string_view data)
{
    std::vector<std::string_view> lines;
    while (!data.empty()) {
        const std::size_t end = data.find('\n');
        lines.push_back(data.substr(0, end));
        if (end == std::string_view::npos)
            break;
        data.remove_prefix(end + 1);
    }
    return lines;
}

struct Decoded
{
    Link::LinkBudgetInput input;
    char separator = ',';
};

Decoded decode(std::string_view data)
{
    const std::vector<std::string_view> lines = linesOf(data);
    const auto line = [&](std::size_t i) {
        return i < lines.size() ? std::string(lines[i]) : std::string();
    };
    const std::string header = line(0);
    const auto tick = [&](std::size_t i) { return i < header.size() && header[i] == '1'; };

    Decoded decoded;
    decoded.separator = !header.empty() && header[0] == '.' ? '.' : ',';
    Link::LinkBudgetInput &input = decoded.input;
    input.distanceText = line(1);
    input.frequencyText = line(2);
    const auto station = [&](std::size_t firstTick, std::size_t firstLine) {
        Link::StationInput s;
        s.powerInMilliwatts = tick(firstTick);
        s.powerInDbm = tick(firstTick + 1);
        s.sparkGapYes = tick(firstTick + 2);
        s.sparkGapNo = tick(firstTick + 3);
        s.powerText = line(firstLine);
        s.antennaGainText = line(firstLine + 1);
        s.cableModelText = line(firstLine + 2);
        s.ownAttenuationText = line(firstLine + 3);
        s.cableLengthText = line(firstLine + 4);
        s.connectorCountText = line(firstLine + 5);
        return s;
    };
    input.stationA = station(1, 3);
    input.stationB = station(5, 9);
    return decoded;
}

// A refused text is one the user typed in a number box, or the empty spark gap text.
bool quotesATypedText(std::string_view message, const Link::LinkBudgetInput &input)
{
    std::vector<std::string_view> typed { input.distanceText, input.frequencyText, "" };
    for (const Link::StationInput *s : { &input.stationA, &input.stationB }) {
        for (const std::string *text : { &s->powerText, &s->antennaGainText, &s->ownAttenuationText,
                 &s->cableLengthText, &s->connectorCountText })
            typed.push_back(*text);
    }
    for (const std::string_view text : typed) {
        if (Fuzz::isConversionMessageOf(message, text))
            return true;
    }
    return false;
}

void checkStation(const Link::StationResult &s, std::string_view data)
{
    for (const double figure : { s.powerDbm, s.antennaGainDbi, s.cableLengthM, s.cableLossDb,
             s.sparkGapLossDb, s.pigtailLossDb, s.connectorLossDb, s.totalLossDb })
        require(std::isfinite(figure), "every station figure is finite", data);
}

void checkRating(double linkLevel, const Link::SensitivityChoice &choice, std::string_view data)
{
    try {
        const Link::MarginRating rating = Link::rateMargin(linkLevel, choice.sensitivity);
        require(rating.progress >= 0 && rating.progress <= Link::gaugeMaximum,
            "the gauge stays within its range", data);
        require(rating.marginCell == std::to_string(rating.margin) + " DB",
            "the margin cell shows the margin", data);
    } catch (const NumText::FloatError &error) {
        require(error.message() == NumText::invalidOperationText,
            "a rating fails only as an invalid operation", data);
    }
}

bool finiteOrNone(const Link::OptionalFigure &figure)
{
    return !figure || std::isfinite(*figure);
}

// The working of the computation and of its year, on either desktop.
void checkWorking(const Link::StationsResult &stations, const Link::PathResult &path,
    const Link::LinkAnalysis &analysis, std::string_view data)
{
    Link::Computation c;
    c.stations = stations;
    c.path = path;
    c.analysis = analysis;
    const Link::Receiver &receiver = Link::standardReceivers().front();
    const Link::LinkAvailability year =
        Link::linkAvailability(analysis, receiver, receiver, Link::PathWeather {});
    for (const char separator : { ',', '.' }) {
        Link::WorkingExtras extras;
        extras.availability = Link::availabilityWorking(year, "N", true, separator);
        for (const Link::WorkingSection &section : Link::workingOf(c, separator, extras)) {
            for (const Link::WorkingLine &line : section.lines) {
                for (const char *garbage : { "nan", "inf" })
                    require(line.text.find(garbage) == std::string::npos,
                        "the working writes only figures", data);
            }
        }
    }
}

// The analysis of a computation that reached its end never fails, and agrees with the report.
void checkAnalysis(
    const Link::StationsResult &stations, const Link::PathResult &path, std::string_view data)
{
    try {
        const Link::LinkAnalysis a = Link::analyseLink(stations, path);
        require(a.weakerLevelDbm == path.linkLevelDb, "the analysis's weaker level is the report's",
            data);
        const Link::DirectionFigures &weaker =
            a.limiting == Link::LimitingDirection::AtA ? a.atA : a.atB;
        require(weaker.levelDbm == path.linkLevelDb || a.limiting == Link::LimitingDirection::Both,
            "the limiting direction receives the weaker level", data);
        for (std::size_t i = 0; i < Link::sensitivityChoices.size(); ++i) {
            require(std::isfinite(a.atA.marginsDb[i]) && std::isfinite(a.atB.marginsDb[i]),
                "every margin is finite", data);
            const Link::RateReach &r = a.reach[i];
            require(finiteOrNone(r.reachKm) && finiteOrNone(r.heightM)
                    && finiteOrNone(r.fadeReachKm) && finiteOrNone(r.fadeHeightM),
                "every reach is finite or off the scale", data);
        }
        require(finiteOrNone(a.eirpADbm) && finiteOrNone(a.eirpAW) && finiteOrNone(a.eirpBDbm)
                && finiteOrNone(a.eirpBW) && finiteOrNone(a.midPath.heightM),
            "every figure is finite or off the scale", data);
        for (const char separator : { ',', '.' }) {
            require(!Link::chartDescription(a, separator).empty(), "the chart is described", data);
            const std::string power = Link::powerText(a.eirpAW, separator);
            require(!power.empty() && power.find('E') == std::string::npos,
                "the power is written in plain digits", data);
        }
        checkWorking(stations, path, a, data);
    } catch (const NumText::Error &error) {
        Fuzz::fail(std::string("the analysis failed: ") + error.message(), data);
    }
}

void compute(const Decoded &decoded, std::string_view data)
{
    const Link::StationsResult stations = Link::computeStations(decoded.input, decoded.separator);
    require(std::isfinite(stations.distanceKm) && std::isfinite(stations.frequencyGhz),
        "distance and frequency are finite", data);
    checkStation(stations.stationA, data);
    checkStation(stations.stationB, data);

    const Link::PathResult path = Link::computePath(
        stations.distanceKm, stations.frequencyGhz, stations.stationA, stations.stationB);
    require(std::isfinite(path.freeSpaceAttenuationDb) && std::isfinite(path.levelAtADb)
            && std::isfinite(path.levelAtBDb),
        "the path figures are finite", data);
    require(path.linkLevelDb == std::fmin(path.levelAtADb, path.levelAtBDb),
        "the link level is the weaker direction's", data);

    for (const Link::SensitivityChoice &choice : Link::sensitivityChoices)
        checkRating(path.linkLevelDb, choice, data);
    checkAnalysis(stations, path, data);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const Decoded decoded = decode(text);
    try {
        compute(decoded, text);
    } catch (const NumText::ConversionError &error) {
        require(quotesATypedText(error.message(), decoded.input),
            "a refused text is one the user typed", text);
    } catch (const NumText::FloatError &error) {
        require(Fuzz::isArithmeticMessage(error.message()), "an arithmetic failure is one of three",
            text);
    }
    return 0;
}
