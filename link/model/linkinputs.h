#pragma once

// The link calculator's inputs, as one record: every box's text exactly as typed and every tick,
// for the distance, the frequency and the two stations. The window reads its controls into one,
// the budget computes from one, the link file keeps one and the printed page lists one. Texts are
// UTF-8; the decimal separator they were typed with travels beside them, never inside.

#include <string>

namespace Link {

struct StationInput
{
    std::string powerText;
    bool powerInMilliwatts = false; // "mW"
    bool powerInDbm = false; // "DBm"
    std::string antennaGainText;
    std::string cableModelText;
    std::string ownAttenuationText; // dB per 100 m, typed by the user
    std::string cableLengthText;
    bool sparkGapYes = false; // "Sim"
    bool sparkGapNo = false; // "Não"
    std::string connectorCountText;

    friend bool operator==(const StationInput &, const StationInput &) = default;
};

struct LinkBudgetInput
{
    std::string distanceText; // km
    std::string frequencyText; // GHz
    StationInput stationA;
    StationInput stationB;

    friend bool operator==(const LinkBudgetInput &, const LinkBudgetInput &) = default;
};

} // namespace Link
