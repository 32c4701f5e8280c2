#include "link/model/analysistext.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "numtext/numtext.h"

namespace Link {

namespace {

    constexpr std::string_view offScale = "fora de escala";

    std::string twoDecimals(double value)
    {
        return NumText::str(value, 3, 2);
    }

    // The texts one after another, with `separator` between them.
    std::string joined(const std::vector<std::string> &texts, std::string_view separator)
    {
        std::string text;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (i > 0)
                text += separator;
            text += texts[i];
        }
        return text;
    }

} // namespace

std::string figureText(const OptionalFigure &value)
{
    return value ? twoDecimals(*value) : std::string(offScale);
}

std::string figureText(const OptionalFigure &value, const char *unit)
{
    return value ? figureText(value) + " " + unit : figureText(value);
}

std::string wattsText(const OptionalFigure &watts)
{
    if (!watts)
        return std::string(offScale);
    const long double value = *watts;
    if (value <= 0)
        return "0.00";
    // The value in units of its third significant digit; powers of ten above one are exact.
    const auto inThirdDigits = [value](int exponent) {
        return exponent <= 2 ? value * std::pow(10.0L, 2 - exponent)
                             : value / std::pow(10.0L, exponent - 2);
    };
    int exponent = static_cast<int>(std::floor(std::log10(value)));
    // 9.996 W is "10.0", not "10.00": the exponent of the rounded value counts.
    if (std::round(inThirdDigits(exponent)) >= 1000)
        ++exponent;
    if (exponent >= -3 && exponent < 6)
        return NumText::str(exponent >= 2 ? static_cast<double>(
                                std::round(inThirdDigits(exponent)) * std::pow(10.0L, exponent - 2))
                                          : *watts,
            1, exponent >= 2 ? 0 : 2 - exponent);
    const long double mantissa = std::round(inThirdDigits(exponent)) / 100;
    return NumText::str(static_cast<double>(mantissa), 1, 2) + "E"
        + NumText::str(std::int64_t { exponent });
}

std::string limitingText(LimitingDirection limiting)
{
    switch (limiting) {
    case LimitingDirection::AtB:
        return "recepção em B";
    case LimitingDirection::AtA:
        return "recepção em A";
    case LimitingDirection::Both:
        break;
    }
    return "as duas";
}

std::string fastestRateText(const LinkAnalysis &analysis)
{
    if (analysis.fastestWithFadeMargin < 0)
        return "nenhuma";
    return std::string(
        sensitivityChoices[static_cast<std::size_t>(analysis.fastestWithFadeMargin)].rateCaption);
}

std::string chartDescription(const LinkAnalysis &analysis)
{
    std::string text = "Gráfico do nível recebido na direção mais fraca (";
    text += analysis.limiting == LimitingDirection::Both ? std::string("as duas iguais")
                                                         : limitingText(analysis.limiting);
    text += ") em função da distância, em escala logarítmica. A ";
    text += twoDecimals(analysis.distanceKm) + " km, a distância digitada, o nível é "
        + twoDecimals(analysis.weakerLevelDbm) + " dBm. Sensibilidades:";
    for (std::size_t i = 0; i < sensitivityChoices.size(); ++i) {
        const SensitivityChoice &c = sensitivityChoices[i];
        text += i == 0 ? " " : "; ";
        text += "-" + std::to_string(c.sensitivity) + " dBm (" + std::string(c.rateCaption)
            + "), alcance de " + figureText(analysis.reach[i].reachKm) + " km, ou "
            + figureText(analysis.reach[i].fadeReachKm) + " km com 10 dB de folga";
    }
    text += ". A faixa sombreada marca os 10 dB de folga acima de cada sensibilidade.";
    return text;
}

std::vector<std::string> analysisLines(const LinkAnalysis &a)
{
    const auto margins = [](const DirectionFigures &d) {
        std::vector<std::string> m;
        for (const double margin : d.marginsDb)
            m.push_back(figureText(margin));
        return joined(m, " / ");
    };
    std::vector<std::string> rates;
    for (const SensitivityChoice &choice : sensitivityChoices)
        rates.emplace_back(choice.rateCaption);
    std::vector<std::string> lines;
    lines.push_back("Nível recebido em B (A transmite): " + figureText(a.atB.levelDbm)
        + " dBm; margens (" + joined(rates, " / ") + "): " + margins(a.atB) + " dB");
    lines.push_back("Nível recebido em A (B transmite): " + figureText(a.atA.levelDbm)
        + " dBm; margens: " + margins(a.atA) + " dB");
    lines.push_back("Direção que limita o enlace: " + limitingText(a.limiting));
    lines.push_back("Potência irradiada (EIRP): A " + figureText(a.eirpADbm)
        + " dBm = " + wattsText(a.eirpAW) + " W; B " + figureText(a.eirpBDbm)
        + " dBm = " + wattsText(a.eirpBW) + " W");
    lines.push_back("No meio do caminho: raio de Fresnel " + figureText(a.midPath.fresnelRadiusM)
        + " m, 60 % " + figureText(a.midPath.clearRadiusM) + " m, curvatura da Terra "
        + figureText(a.midPath.earthBulgeM) + " m, altura mínima " + figureText(a.midPath.heightM)
        + " m");
    for (std::size_t i = 0; i < a.reach.size(); ++i) {
        const RateReach &r = a.reach[i];
        lines.push_back("Alcance a " + rates[i] + ": " + figureText(r.reachKm) + " km (altura "
            + figureText(r.heightM) + " m); com 10 dB de folga " + figureText(r.fadeReachKm)
            + " km (altura " + figureText(r.fadeHeightM) + " m)");
    }
    lines.push_back(
        "Mais rápida com 10 dB a " + figureText(a.distanceKm) + " km: " + fastestRateText(a));
    return lines;
}

} // namespace Link
