#pragma once

// The link budget of a point-to-point radio link between two stations, A and B, with no widgets.
// The window fills a LinkBudgetInput with the texts and ticks of its controls; computeStations
// reads them as numbers and works out each station's power and losses, computePath the free-space
// attenuation and the link level (the weaker of the two directions, each with one transmitter),
// and rateMargin rates that level against a receiver sensitivity. Every figure is a double; each
// formula is evaluated in 80-bit long double and stored as a double before the next one uses it.
// The results carry the texts of their report cells, so the whole report can be checked here.
// A failure is a NumText::Error whose what() is the user's message; the steps run in a fixed order
// because that order decides which failure the user sees.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "link/model/linkinputs.h"

namespace Link {

// A station's attenuation per 100 m as a text, possibly empty. A catalogue figure is one of the
// program's own texts, written with a comma whatever the system's separator; the own attenuation
// is what the user typed.
struct CableAttenuation
{
    std::string text;
    bool fromCatalogue = false;
};

// The eight cells of a station's report column, top to bottom.
struct StationCells
{
    std::string power;
    std::string antennaGain;
    std::string cableLength;
    std::string cableLoss;
    std::string sparkGap;
    std::string pigtail;
    std::string connectors;
    std::string totalLoss;
};

struct StationResult
{
    double powerDbm = 0;
    double antennaGainDbi = 0;
    CableAttenuation attenuation;
    double cableLengthM = 0;
    double cableLossDb = 0;
    std::string sparkGapText; // "1,25", "0" or empty
    double sparkGapLossDb = 0;
    double pigtailLossDb = 1;
    double connectorLossDb = 0;
    double totalLossDb = 0;
    StationCells cells;
};

struct StationsResult
{
    double distanceKm = 0;
    double frequencyGhz = 0;
    StationResult stationA;
    StationResult stationB;
};

struct PathResult
{
    double freeSpaceAttenuationDb = 0;
    double levelAtBDb = 0; // A transmits, B receives
    double levelAtADb = 0; // B transmits, A receives
    double linkLevelDb = 0; // the weaker of the two, the one at B when they are equal
    std::string attenuationCell; // Label64
    std::string levelCell; // Label66
};

// The band a margin in whole dB falls in, as the gauge paints it.
enum class MarginBand { Red, Yellow, Green, Purple };

// Red below 10, yellow below 20, green up to 28, purple above.
MarginBand bandOf(std::int32_t margin);

struct MarginRating
{
    std::int32_t margin = 0; // signed, not clamped
    int progress = 0; // the margin kept within 0..29
    MarginBand band = MarginBand::Red;
    std::string marginCell; // Label68
};

// A receiver sensitivity the margin can be rated against, with the captions naming it.
struct SensitivityChoice
{
    int sensitivity; // dBm below zero
    std::string_view rateCaption; // Label72
    std::string_view sensitivityCaption; // Label93
};

// "Calcular" rates against the first; the four choices of the report page stand for 11, 5.5, 2 and
// 1 Mbps.
inline constexpr std::array<SensitivityChoice, 4> sensitivityChoices { {
    { 82, "11 Mbps", " (-82 DBm)" },
    { 87, "5.5 Mbps", " (-87 DBm)" },
    { 91, "2.0 Mbps", " (-91 DBm)" },
    { 94, "1.0 Mbps", " (-94 DBm)" },
} };

inline constexpr int gaugeMaximum = 29;

// Between 1 and 5 GHz the model names a catalogue cable ("Outros" takes the own attenuation);
// between 4.99 and 6 GHz the own attenuation is taken whatever the model; elsewhere nothing.
CableAttenuation cableAttenuationText(
    double frequencyGhz, std::string_view cableModelText, std::string_view ownAttenuationText);

// The user's texts are read with `separator`, the program's own ones with a comma.
StationsResult computeStations(const LinkBudgetInput &input, char separator);

PathResult computePath(double distanceKm, double frequencyGhz, const StationResult &stationA,
    const StationResult &stationB);

MarginRating rateMargin(double linkLevelDb, int sensitivity);

} // namespace Link
