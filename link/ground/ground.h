#pragma once

// The ground's inputs of a link as the "Perfil" page holds them: each site's latitude, longitude
// and antenna height as typed, the table of the ground typed or pasted, the refraction factor k
// chosen, and whether the machine's elevation model is used. The link file keeps them beside the
// budget's inputs; the model's folder belongs to the machine and is not among them.

#include <cstddef>
#include <string>

namespace Link {

enum class Refraction { Standard, None, Bad }; // k = 4/3, 1, 2/3

// 4/3, 1, 2/3
double refractionFactor(Refraction refraction);
// "4/3", "1", "2/3", as the file writes the choice
const char *refractionText(Refraction refraction);

struct SiteInputs
{
    std::string latitude;
    std::string longitude;
    std::string antennaHeight; // metres above the ground
    friend bool operator==(const SiteInputs &, const SiteInputs &) = default;
};

struct GroundInputs
{
    SiteInputs siteA;
    SiteInputs siteB;
    std::string table;
    Refraction refraction = Refraction::Standard;
    bool useModel = true;
    friend bool operator==(const GroundInputs &, const GroundInputs &) = default;
};

// What a trace is asked for: the page's boxes, the calculator's frequency and distance as typed,
// the separator they are read with, and the elevation model's folder (empty when none is
// chosen). Two equal requests trace the same profile.
struct TraceRequest
{
    GroundInputs inputs;
    std::string frequencyText; // "Frequência em GHz" of the calculator
    std::string distanceText; // "Distância em KM" of the calculator: the loss line uses it
    char separator = ',';
    std::string folder;
    friend bool operator==(const TraceRequest &, const TraceRequest &) = default;
};

// The most characters a site's box takes, and the table.
inline constexpr std::size_t siteBoxMaxLength = 64;
inline constexpr std::size_t tableMaxLength = 65536;

} // namespace Link
