#pragma once

// How reliable a link is, in words, with no widgets: the texts the page shows for a
// LinkAvailability, numbers written with the decimal separator given (the computation's, as the
// rest of the analysis writes them) and no thousands separator. Shares of the year keep at least
// two significant figures of the outage, so that 99,9987 % and 99,95 % read apart; 100 % is
// written only for no outage at all. A bound is written "< 0,001 %" or "> 1 %", rounded so that it
// stays true; a figure with no value is "fora de escala". The examples below have a comma.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "link/model/availability.h"

namespace Link {

// The share of the year the link is up: "99,9987 %", "> 99,9989 %".
std::string availabilityText(const std::optional<YearShare> &availability, char separator);
// The decimals that write a positive value with that many significant figures: 2 for 0.47, 0 for
// 470. A value a hair under a power of ten counts in the decade above.
int decimalsFor(long double value, int significant);

// A share of the year, two significant figures: "0,0047 %", "< 0,001 %", "> 1 %", "100 %".
std::string shareText(const std::optional<YearShare> &share, char separator);
std::string shareText(const std::optional<double> &percent, char separator);
// A year's outage, in minutes below 2 hours and in hours from 2: "3,2 min/ano", "5,4 h/ano".
std::string outageTimeText(const std::optional<YearShare> &minutes, char separator);
// What takes the link down, saying which share it gives: each cause's part of the time down, "do
// tempo fora do ar: multipercurso 80 %, chuva 20 %"; when the rain's share is only a bound, each
// cause's share of the year, "do ano: multipercurso 0,0082 %, chuva < 0,001 %".
std::string partsText(const RateAvailability &rate, char separator);
// The rate a direction picks, by its index into the rates, or "nenhuma".
std::string rateText(const DirectionAvailability &direction, int index);

std::string terrainText(Terrain terrain); // "médio (a = 1)"
std::string climateText(Climate climate); // "quente e úmido (b = 1/2)"
std::string polarizationText(Polarization polarization); // "vertical"

// What the figures leave out, and what the standard receivers' sensitivities are.
std::string modelsLine();
std::string standardReceiversLine();

// One direction as the page's table and the printed page show it: a heading naming who receives
// from whom with which receiver, a row of cells for each rate under `availabilityColumns`, and a
// line with the fastest rates. Without the year's figures (a rain rate that cannot be read) those
// cells are "—".
inline constexpr std::array<const char *, 7> availabilityColumns { "Taxa", "Sensibilidade (dBm)",
    "Margem (dB)", "Alcance sem folga (km)", "No ar no ano", "Fora do ar por ano", "Causas" };
struct AvailabilityTable
{
    std::string heading;
    std::vector<std::array<std::string, 7>> rows;
    std::vector<MarginBand> bands; // each row's margin's band
    std::string summary;
};
// `station` is the receiving one, 'A' or 'B'.
AvailabilityTable availabilityTable(
    const DirectionAvailability &direction, char station, bool withYear, char separator);

// The year's inputs in one line: "Terreno médio (a = 1); clima quente e úmido (b = 1/2);
// polarização vertical; chuva R0,01 = 95 mm/h (zona N)."
std::string weatherLine(const PathWeather &weather, const std::string &rainZone, char separator);

// The rain rate's name, the rate exceeded 0,01 % of the year: "R0,01".
std::string rainRateName(char separator);

// A line of help for each input, in a student's words.
std::string terrainHelp();
std::string climateHelp();
std::string polarizationHelp();
std::string rainHelp(char separator);
std::string receiverHelp();

} // namespace Link
