/*
 * Writes a traced profile as the sentences of the profile page, each figure written with the given
 * decimal separator through NumText. Each …Text function reads one part of the ProfileResult.
 * profileLines joins them into six lines, the first giving the sites' geometry, the ground's
 * source, k and the frequency. The percentage of the first zone and the raise heights are rounded
 * so that the written figure never contradicts the verdict and, typed back, still clears.
 */
#include "link/ground/profiletext.h"

#include <cmath>

#include "numtext/numtext.h"

namespace Link {

namespace {

    std::string fixed(double value, int decimals, char separator)
    {
        return NumText::str(value, 1, decimals, separator);
    }

    // Goes through raiseWrittenM, so "+4,20 m" is already rounded up to the centimetre and clears
    // when typed back.
    std::string raise(double metres, char separator)
    {
        return "+" + fixed(raiseWrittenM(metres), 2, separator) + " m";
    }

    // An azimuth to a tenth of a degree, within [0, 360): 359.97° is 0.0°.
    std::string azimuth(double degrees, char separator)
    {
        // Rounding to tenths comes before wrapping, so 359.97 becomes 3600 tenths and then 0.0.
        // The double fmod turns negatives positive: -0.3° gives -3 tenths, then 3597, written
        // 359.7.
        double tenths = std::round(degrees * 10);
        if (tenths >= 3600 || tenths <= -0.5)
            tenths = std::fmod(std::fmod(tenths, 3600) + 3600, 3600);
        return fixed(tenths / 10, 1, separator);
    }

    // The worst point's share of the zone in whole percent, unless the whole number would
    // cross 60 % or 0 % against the verdict ("60 %" for a zone obstructed at 59.7 %): then with
    // the decimals that keep it on the verdict's side, cut towards it.
    std::string shareText(const ProfileResult &p, char separator)
    {
        // Example: an obstructed zone at 59.7 % rounds to 60 and crosses; one decimal cut down
        // gives 59.7, which is below 60 and is written. No line of sight at -0.3 % rounds to 0 and
        // crosses; one decimal gives -0.3. A Clear verdict never crosses here.
        const double percent = p.worstClearanceShare * 100;
        const double whole = std::round(percent);
        const bool crosses = (p.verdict == PathVerdict::FresnelObstructed && whole >= 60)
            || (p.verdict == PathVerdict::NoLineOfSight && whole >= 0);
        if (!crosses)
            return fixed(whole, 0, separator);
        for (int decimals = 1; decimals < 9; ++decimals) {
            const double scale = std::pow(10.0, decimals);
            const double cut = std::floor(percent * scale) / scale;
            if (p.verdict == PathVerdict::FresnelObstructed ? cut < 60 : cut < 0)
                return fixed(cut, decimals, separator);
        }
        // Reached only when even eight decimals, cut down, stay on the wrong side of the bound.
        return fixed(percent, 9, separator);
    }

} // namespace

std::string geometryText(const SitesGeometry &g, char separator)
{
    return "Distância " + fixed(g.distanceKm, 3, separator) + " km; azimute em A "
        + azimuth(g.azimuthAtADeg, separator) + "°, em B " + azimuth(g.azimuthAtBDeg, separator)
        + "°";
}

std::string worstPointText(const ProfileResult &p, char separator)
{
    // A result with no points, or a worst index beyond them, gives an empty text.
    if (p.worst >= p.points.size())
        return {};
    const ProfilePoint &w = p.points[p.worst];
    return "a " + fixed(w.distanceKm, 2, separator) + " km de A, folga de "
        + fixed(w.clearanceM, 2, separator) + " m (" + shareText(p, separator) + " % da 1ª zona)";
}

std::string clearingHeightsText(const ProfileResult &p, char separator)
{
    // All three heights are 0 when the path is already clear.
    if (p.raiseBothM <= 0 && p.raiseAOnlyM <= 0 && p.raiseBOnlyM <= 0)
        return "nenhuma antena precisa subir";
    return "as duas antenas " + raise(p.raiseBothM, separator) + "; só A "
        + raise(p.raiseAOnlyM, separator) + " (com B como está); só B "
        + raise(p.raiseBOnlyM, separator) + " (com A como está)";
}

std::string elevationText(const ProfileResult &p, char separator)
{
    return "em A " + fixed(p.elevationAtADeg, 2, separator) + "° (para B), em B "
        + fixed(p.elevationAtBDeg, 2, separator) + "° (para A)";
}

std::string obstacleLossText(
    const ProfileResult &p, const std::optional<Computation> &c, char separator)
{
    std::string text = fixed(p.diffractionLossDb, 2, separator) + " dB";
    if (!c)
        return text;
    // The obstacle loss comes off the weaker direction's free-space level. The margin is that
    // level plus s.sensitivity, the same sum the free-space figures in brackets use.
    const double level = c->path.linkLevelDb - p.diffractionLossDb;
    const SensitivityChoice &s = c->sensitivity();
    text += "; com ela, o nível da direção mais fraca fica em " + fixed(level, 2, separator)
        + " dBm e a margem a " + std::string(s.rateCaption) + " em "
        + fixed(level + s.sensitivity, 2, separator)
        + " dB (no espaço livre: " + fixed(c->path.linkLevelDb, 2, separator) + " dBm e "
        + fixed(c->path.linkLevelDb + s.sensitivity, 2, separator) + " dB)";
    return text;
}

std::vector<std::string> profileLines(
    const TracedProfile &traced, const std::optional<Computation> &c, char separator)
{
    // The lines come in a fixed order, the same for the printed page and for a screen reader.
    const ProfileResult &p = traced.result;
    return {
        geometryText(traced.geometry, separator) + "; terreno: " + traced.source
            + "; k = " + refractionText(traced.request.inputs.refraction) + "; "
            + fixed(traced.frequencyGhz, 3, separator) + " GHz",
        "Veredito: " + verdictText(p.verdict),
        "Pior ponto: " + worstPointText(p, separator),
        "Alturas que livram 60 % da 1ª zona: " + clearingHeightsText(p, separator),
        "Ângulo de elevação: " + elevationText(p, separator),
        "Perda por obstáculos (Bullington, ITU-R P.526): " + obstacleLossText(p, c, separator),
    };
}

} // namespace Link
