#include "link/model/linkbudget.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <string_view>

#include "numtext/numtext.h"

namespace Link {

namespace {

    using NumText::ownSeparator;
    using NumText::store;
    using NumText::strToFloat;

    // 4.3429 exactly, not 10 / ln 10.
    constexpr long double milliwattToDbm = 4.3429L;
    // 92.44, not 92.45.
    constexpr long double freeSpaceConstant = 92.44L;
    // Held in 80 bits (4.98999999999999999979...), so the double nearest 4.99 lies above it.
    constexpr long double ownAttenuationFrom = 4.99L;
    constexpr long double ownAttenuationBelow = 6;
    constexpr long double catalogueFrom = 1;
    constexpr long double catalogueBelow = 5;
    constexpr long double attenuationSpan = 100; // metres the attenuation is given for
    constexpr long double connectorLoss = 0.25L;
    constexpr long double pigtailLoss = 1;

    constexpr std::string_view ownModel = "Outros";
    constexpr std::string_view sparkGapYesText = "1,25";
    constexpr std::string_view sparkGapNoText = "0";

    struct CatalogueCable
    {
        std::string_view model;
        std::string_view attenuation; // dB per 100 m
    };

    constexpr std::array<CatalogueCable, 6> catalogue { {
        { "RGC213", "27,6" },
        { "LMR400", "21,9" },
        { "LMR600", "14,3" },
        { "CF 1/2", "11,8" },
        { "CF 7/8", "6,8" },
        { "CF 1 5/8", "4,8" },
    } };

    bool textEquals(std::string_view a, std::string_view b)
    {
        return NumText::compareText(a, b) == 0;
    }

    std::string twoDecimals(double value)
    {
        return NumText::str(value, 3, 2);
    }

    // The texts one after another.
    std::string joined(std::initializer_list<std::string_view> parts)
    {
        std::string text;
        for (const std::string_view part : parts)
            text.append(part);
        return text;
    }

    std::string lossCell(std::string_view figure)
    {
        return joined({ "-", figure, " DB" });
    }

    // The choice read second wins: a ticked "DBm" overrides "mW". With neither, the text is not
    // read.
    double powerOf(const StationInput &station, char separator)
    {
        double power = 0;
        if (station.powerInMilliwatts)
            power = store(milliwattToDbm * NumText::ln(strToFloat(station.powerText, separator)));
        if (station.powerInDbm)
            power = strToFloat(station.powerText, separator);
        return power;
    }

    double cableLossOf(const StationResult &station, char separator)
    {
        const char attenuationSeparator =
            station.attenuation.fromCatalogue ? ownSeparator : separator;
        const long double attenuation = strToFloat(station.attenuation.text, attenuationSeparator);
        return store(attenuation / attenuationSpan * station.cableLengthM);
    }

    // "Não" is read second and wins when both are ticked.
    std::string_view sparkGapTextOf(const StationInput &station)
    {
        std::string_view text;
        if (station.sparkGapYes)
            text = sparkGapYesText;
        if (station.sparkGapNo)
            text = sparkGapNoText;
        return text;
    }

    double totalLossOf(const StationResult &station)
    {
        return store(((static_cast<long double>(station.cableLossDb) + station.sparkGapLossDb)
                         + station.pigtailLossDb)
            + station.connectorLossDb);
    }

    // The level received at one station: the other's transmit power and gain, less its losses, plus
    // the receiver's gain less its losses, less the free-space attenuation.
    double receivedLevel(const StationResult &transmitter, const StationResult &receiver,
        double freeSpaceAttenuation)
    {
        return store(
            (((static_cast<long double>(transmitter.powerDbm) + transmitter.antennaGainDbi)
                 - transmitter.totalLossDb)
                + (static_cast<long double>(receiver.antennaGainDbi) - receiver.totalLossDb))
            - freeSpaceAttenuation);
    }

} // namespace

CableAttenuation cableAttenuationText(
    double frequencyGhz, std::string_view cableModelText, std::string_view ownAttenuationText)
{
    const long double frequency = frequencyGhz;
    CableAttenuation result;
    if (frequency > catalogueFrom && frequency < catalogueBelow) {
        if (textEquals(cableModelText, ownModel)) {
            result = { std::string(ownAttenuationText), false };
        } else {
            const auto *cable = std::find_if(catalogue.begin(), catalogue.end(),
                [&](const auto &c) { return textEquals(cableModelText, c.model); });
            if (cable != catalogue.end())
                result = { std::string(cable->attenuation), true };
        }
    }
    if (frequency > ownAttenuationFrom && frequency < ownAttenuationBelow)
        result = { std::string(ownAttenuationText), false };
    return result;
}

StationsResult computeStations(const LinkBudgetInput &input, char separator)
{
    StationsResult result;
    StationResult &a = result.stationA;
    StationResult &b = result.stationB;
    const StationInput &inA = input.stationA;
    const StationInput &inB = input.stationB;

    result.distanceKm = strToFloat(input.distanceText, separator);
    result.frequencyGhz = strToFloat(input.frequencyText, separator);

    a.powerDbm = powerOf(inA, separator);
    a.cells.power = twoDecimals(a.powerDbm);
    b.powerDbm = powerOf(inB, separator);
    b.cells.power = twoDecimals(b.powerDbm);

    a.antennaGainDbi = strToFloat(inA.antennaGainText, separator);
    a.cells.antennaGain = inA.antennaGainText;
    b.antennaGainDbi = strToFloat(inB.antennaGainText, separator);
    b.cells.antennaGain = inB.antennaGainText;

    a.attenuation =
        cableAttenuationText(result.frequencyGhz, inA.cableModelText, inA.ownAttenuationText);
    b.attenuation =
        cableAttenuationText(result.frequencyGhz, inB.cableModelText, inB.ownAttenuationText);

    a.cableLengthM = strToFloat(inA.cableLengthText, separator);
    a.cells.cableLength = joined({ inA.cableLengthText, " Mt." });
    b.cableLengthM = strToFloat(inB.cableLengthText, separator);
    b.cells.cableLength = joined({ inB.cableLengthText, " Mt." });

    a.cableLossDb = cableLossOf(a, separator);
    a.cells.cableLoss = lossCell(twoDecimals(a.cableLossDb));
    b.cableLossDb = cableLossOf(b, separator);
    b.cells.cableLoss = lossCell(twoDecimals(b.cableLossDb));

    a.sparkGapText = std::string(sparkGapTextOf(inA));
    b.sparkGapText = std::string(sparkGapTextOf(inB));
    a.sparkGapLossDb = strToFloat(a.sparkGapText, ownSeparator);
    a.cells.sparkGap = lossCell(a.sparkGapText);
    b.sparkGapLossDb = strToFloat(b.sparkGapText, ownSeparator);
    b.cells.sparkGap = lossCell(b.sparkGapText);

    a.pigtailLossDb = pigtailLoss;
    a.cells.pigtail = lossCell("1");
    b.pigtailLossDb = pigtailLoss;
    b.cells.pigtail = lossCell("1");

    a.connectorLossDb = store(strToFloat(inA.connectorCountText, separator) * connectorLoss);
    a.cells.connectors = lossCell(twoDecimals(a.connectorLossDb));
    b.connectorLossDb = store(strToFloat(inB.connectorCountText, separator) * connectorLoss);
    b.cells.connectors = lossCell(twoDecimals(b.connectorLossDb));

    a.totalLossDb = totalLossOf(a);
    a.cells.totalLoss = lossCell(twoDecimals(a.totalLossDb));
    b.totalLossDb = totalLossOf(b);
    b.cells.totalLoss = lossCell(twoDecimals(b.totalLossDb));

    return result;
}

PathResult computePath(double distanceKm, double frequencyGhz, const StationResult &stationA,
    const StationResult &stationB)
{
    PathResult result;
    result.freeSpaceAttenuationDb = store(
        (20 * NumText::log10(distanceKm) + 20 * NumText::log10(frequencyGhz)) + freeSpaceConstant);
    result.attenuationCell = joined({ "-", twoDecimals(result.freeSpaceAttenuationDb), " DBm" });

    result.levelAtBDb = receivedLevel(stationA, stationB, result.freeSpaceAttenuationDb);
    result.levelAtADb = receivedLevel(stationB, stationA, result.freeSpaceAttenuationDb);
    result.linkLevelDb =
        result.levelAtADb < result.levelAtBDb ? result.levelAtADb : result.levelAtBDb;
    result.levelCell = joined({ twoDecimals(result.linkLevelDb), " DB" });
    return result;
}

MarginBand bandOf(std::int32_t margin)
{
    if (margin < 10)
        return MarginBand::Red;
    if (margin < 20)
        return MarginBand::Yellow;
    if (margin <= 28)
        return MarginBand::Green;
    return MarginBand::Purple;
}

MarginRating rateMargin(double linkLevelDb, int sensitivity)
{
    MarginRating rating;
    // The sum is stored as a double before it is rounded: rounding the 80-bit sum differs when it
    // lies a few 80-bit units off a half that the stored double lands on. Round (halves to even)
    // fails beyond the 64-bit range; a margin beyond the 32-bit range is kept at the range's end,
    // never wrapped.
    const double x = store(static_cast<long double>(linkLevelDb) + sensitivity);
    const std::int64_t nearest = NumText::round(x);
    rating.margin = static_cast<std::int32_t>(std::clamp<std::int64_t>(nearest,
        std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    rating.progress = std::clamp<std::int32_t>(rating.margin, 0, gaugeMaximum);
    rating.band = bandOf(rating.margin);
    rating.marginCell = joined({ NumText::str(std::int64_t { rating.margin }), " DB" });
    return rating;
}

} // namespace Link
