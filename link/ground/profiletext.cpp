#include "link/ground/profiletext.h"

#include <cmath>

#include "numtext/numtext.h"

namespace Link {

namespace {

    std::string fixed(double value, int decimals)
    {
        return NumText::str(value, 1, decimals);
    }

    std::string raise(double metres)
    {
        return "+" + fixed(raiseWrittenM(metres), 2) + " m";
    }

    // An azimuth to a tenth of a degree, within [0, 360): 359.97° is 0.0°.
    std::string azimuth(double degrees)
    {
        double tenths = std::round(degrees * 10);
        if (tenths >= 3600 || tenths <= -0.5)
            tenths = std::fmod(std::fmod(tenths, 3600) + 3600, 3600);
        return fixed(tenths / 10, 1);
    }

} // namespace

std::string geometryText(const SitesGeometry &g)
{
    return "Distância " + fixed(g.distanceKm, 3) + " km; azimute em A " + azimuth(g.azimuthAtADeg)
        + "°, em B " + azimuth(g.azimuthAtBDeg) + "°";
}

std::string worstPointText(const ProfileResult &p)
{
    if (p.worst >= p.points.size())
        return {};
    const ProfilePoint &w = p.points[p.worst];
    return "a " + fixed(w.distanceKm, 2) + " km de A, folga de " + fixed(w.clearanceM, 2) + " m ("
        + fixed(std::round(p.worstClearanceShare * 100), 0) + " % da 1ª zona)";
}

std::string clearingHeightsText(const ProfileResult &p)
{
    if (p.raiseBothM <= 0 && p.raiseAOnlyM <= 0 && p.raiseBOnlyM <= 0)
        return "nenhuma antena precisa subir";
    return "as duas antenas " + raise(p.raiseBothM) + "; só A " + raise(p.raiseAOnlyM)
        + " (com B como está); só B " + raise(p.raiseBOnlyM) + " (com A como está)";
}

std::string elevationText(const ProfileResult &p)
{
    return "em A " + fixed(p.elevationAtADeg, 2) + "° (para B), em B " + fixed(p.elevationAtBDeg, 2)
        + "° (para A)";
}

std::string obstacleLossText(const ProfileResult &p, const std::optional<Computation> &c)
{
    std::string text = fixed(p.diffractionLossDb, 2) + " dB";
    if (!c)
        return text;
    const double level = c->path.linkLevelDb - p.diffractionLossDb;
    const SensitivityChoice &s = c->sensitivity();
    text += "; com ela, o nível da direção mais fraca fica em " + fixed(level, 2)
        + " dBm e a margem a " + std::string(s.rateCaption) + " em "
        + fixed(level + s.sensitivity, 2) + " dB (no espaço livre: " + fixed(c->path.linkLevelDb, 2)
        + " dBm e " + fixed(c->path.linkLevelDb + s.sensitivity, 2) + " dB)";
    return text;
}

std::vector<std::string> profileLines(
    const TracedProfile &traced, const std::optional<Computation> &c)
{
    const ProfileResult &p = traced.result;
    return {
        geometryText(traced.geometry) + "; terreno: " + traced.source
            + "; k = " + refractionText(traced.request.inputs.refraction) + "; "
            + fixed(traced.frequencyGhz, 3) + " GHz",
        "Veredito: " + verdictText(p.verdict),
        "Pior ponto: " + worstPointText(p),
        "Alturas que livram 60 % da 1ª zona: " + clearingHeightsText(p),
        "Ângulo de elevação: " + elevationText(p),
        "Perda por obstáculos (Bullington, ITU-R P.526): " + obstacleLossText(p, c),
    };
}

} // namespace Link
