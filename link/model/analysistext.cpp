#include "link/model/analysistext.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "numtext/numtext.h"

namespace Link {

namespace {

    constexpr std::string_view offScale = "fora de escala";

    std::string twoDecimals(double value, char separator)
    {
        return NumText::str(value, 3, 2, separator);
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

std::string figureText(const OptionalFigure &value, char separator)
{
    return value ? twoDecimals(*value, separator) : std::string(offScale);
}

std::string marginText(double marginDb, char separator)
{
    std::string text = twoDecimals(marginDb, separator);
    if (marginDb > 0 && text.find_first_of("123456789") == std::string::npos)
        text.insert(text.find_first_not_of(' '), 1, '+');
    return text;
}

std::string figureText(const OptionalFigure &value, const char *unit, char separator)
{
    return value ? figureText(value, separator) + " " + unit : figureText(value, separator);
}

std::string powerText(const OptionalFigure &watts, char separator)
{
    if (!watts)
        return std::string(offScale);
    long double value = *watts;
    if (value <= 0)
        return "0 mW";
    bool milliwatts = value < 1;
    if (milliwatts)
        value *= 1000;
    int exponent = static_cast<int>(std::floor(std::log10(value)));
    // The three significant digits, rounded half away from zero; 9.996 W is "10.0 W", 999.6 mW
    // is "1.00 W".
    auto digits = static_cast<long>(std::round(value * std::pow(10.0L, 2 - exponent)));
    if (digits >= 1000) {
        digits /= 10;
        ++exponent;
    }
    if (milliwatts && exponent >= 3) {
        milliwatts = false;
        exponent -= 3;
    }
    const std::string figures = std::to_string(digits);
    std::string text;
    if (exponent < 0)
        text = "0" + std::string(1, separator)
            + std::string(static_cast<std::size_t>(-exponent - 1), '0') + figures;
    else if (exponent < 2)
        text = figures.substr(0, static_cast<std::size_t>(exponent) + 1) + separator
            + figures.substr(static_cast<std::size_t>(exponent) + 1);
    else
        text = figures + std::string(static_cast<std::size_t>(exponent - 2), '0');
    return text + (milliwatts ? " mW" : " W");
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

std::string chartDescription(const LinkAnalysis &analysis, char separator, const Receiver &receiver)
{
    std::string text = "Gráfico do nível recebido na direção mais fraca (";
    text += analysis.limiting == LimitingDirection::Both ? std::string("as duas iguais")
                                                         : limitingText(analysis.limiting);
    text += ") em função da distância, em escala logarítmica. A ";
    text += twoDecimals(analysis.distanceKm, separator) + " km, a distância digitada, o nível é "
        + twoDecimals(analysis.weakerLevelDbm, separator) + " dBm. Sensibilidades:";
    for (std::size_t i = 0; i < receiver.rates.size(); ++i) {
        const ReceiverRate &rate = receiver.rates[i];
        const RateReach reach = reachAt(analysis, rate.sensitivityDbm);
        text += i == 0 ? " " : "; ";
        text += sensitivityDbmText(rate.sensitivityDbm, separator) + " dBm (" + rate.name
            + "), alcance de " + figureText(reach.reachKm, "km", separator) + ", ou "
            + figureText(reach.fadeReachKm, "km", separator) + " com 10 dB de folga";
    }
    text += ". A faixa sombreada cobre os 10 dB abaixo da linha do nível: uma sensibilidade "
            "dentro dela é alcançada com menos de 10 dB de folga.";
    return text;
}

std::vector<std::string> analysisLines(const LinkAnalysis &a, char s)
{
    std::vector<std::string> rates;
    for (const SensitivityChoice &choice : sensitivityChoices)
        rates.emplace_back(choice.rateCaption);
    const auto direction = [&rates, s](const char *who, const DirectionFigures &d) {
        std::vector<std::string> margins;
        for (const double margin : d.marginsDb)
            margins.push_back(figureText(margin, s));
        return std::string(who) + ": nível " + figureText(d.levelDbm, s) + " dBm; margem a "
            + joined(rates, " / ") + ": " + joined(margins, " / ") + " dB";
    };
    std::vector<std::string> lines;
    lines.push_back(direction("B recebe de A", a.atB));
    lines.push_back(direction("A recebe de B", a.atA));
    lines.push_back("Direção que limita o enlace: " + limitingText(a.limiting));
    lines.push_back("Potência irradiada (EIRP): A " + figureText(a.eirpADbm, "dBm", s) + " = "
        + powerText(a.eirpAW, s) + "; B " + figureText(a.eirpBDbm, "dBm", s) + " = "
        + powerText(a.eirpBW, s));
    lines.push_back("No meio do caminho: raio da 1ª zona de Fresnel "
        + figureText(a.midPath.fresnelRadiusM, "m", s) + "; 60 % da 1ª zona "
        + figureText(a.midPath.clearRadiusM, "m", s) + ";");
    lines.push_back("    curvatura da Terra (k = 4/3) " + figureText(a.midPath.earthBulgeM, "m", s)
        + "; altura mínima da linha de visada " + figureText(a.midPath.heightM, "m", s));
    lines.push_back("Alcance em espaço livre, sem obstáculos, da direção mais fraca:");
    for (std::size_t i = 0; i < a.reach.size(); ++i) {
        const RateReach &r = a.reach[i];
        lines.push_back("    " + rates[i] + ": sem folga " + figureText(r.reachKm, "km", s)
            + " (altura mínima " + figureText(r.heightM, "m", s) + "); com 10 dB de folga "
            + figureText(r.fadeReachKm, "km", s) + " (altura mínima "
            + figureText(r.fadeHeightM, "m", s) + ")");
    }
    lines.push_back("Mais rápida com 10 dB de folga a " + figureText(a.distanceKm, "km", s) + ": "
        + fastestRateText(a));
    return lines;
}

} // namespace Link
