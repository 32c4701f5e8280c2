/*
 * Writes the availability figures in Portuguese with a given decimal separator, builds a table for
 * each direction, and supplies fixed explanatory lines. A bound gets "> " or "< " and is rounded
 * toward its own side, so the number written stays true. plain does that rounding and trims
 * trailing zeros, while percent, availabilityText and outageTimeText choose how many decimals to
 * keep. availabilityTable calls the cell functions for each rate and builds its summary from the
 * direction's fastest-rate indexes.
 */
#include "link/model/availabilitytext.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>

#include "link/model/analysistext.h"
#include "link/model/receivers.h"
#include "numtext/numtext.h"

namespace Link {

namespace {

    using Bound = YearShare::Bound;

    constexpr const char *offScale = "fora de escala";

    // How a figure is rounded to the decimals written: to nearest, or so that a bound stays true
    // ("> x" rounds x down, "< x" up).
    enum class Rounding { Nearest, Down, Up };

    Rounding roundingFor(Bound bound)
    {
        // An availability above 99.9987, with 3 decimals, reads "> 99,998 %".
        return bound == Bound::Above ? Rounding::Down
            : bound == Bound::Below  ? Rounding::Up
                                     : Rounding::Nearest;
    }

    std::string boundPrefix(Bound bound)
    {
        return bound == Bound::Above ? "> " : bound == Bound::Below ? "< " : "";
    }

    // The value in plain digits with `decimals` decimals, the trailing zeros dropped, and
    // `separator` for the decimal point.
    std::string plain(long double value, int decimals, Rounding rounding, char separator)
    {
        if (rounding != Rounding::Nearest) {
            const long double scale = std::pow(10.0L, decimals);
            const long double scaled = value * scale;
            // A figure held a few units of its last binary place off a digit (99.999 held as
            // 99.998999999999995) is taken at that digit; one truly below it (99.99899999995) is
            // not: a bound never claims more than is true.
            const long double slack = 8 * std::fabs(scaled) * DBL_EPSILON;
            // The slack is about eight units of the scaled value's last place: for
            // 99998.999999999995 it is about 1.8e-10.
            value = (rounding == Rounding::Down ? std::floor(scaled + slack)
                                                : std::ceil(scaled - slack))
                / scale;
        }
        std::string text = NumText::str(static_cast<double>(value), 0, decimals, separator);
        // Only digits after a separator are trimmed, so "12,50" becomes "12,5" and "100,00"
        // becomes "100", while "100" keeps its zeros.
        if (text.find(separator) != std::string::npos) {
            while (text.back() == '0')
                text.pop_back();
            if (text.back() == separator)
                text.pop_back();
        }
        return text;
    }

    // Shares of the year below this are written as a bound: their digits would say nothing more.
    constexpr long double smallestShare = 1e-6L; // %, 0.3 s a year

    std::string percent(long double value, Bound bound, char separator)
    {
        if (value <= 0)
            return "0 %";
        // This reads "< 0,000001 %".
        if (value < smallestShare)
            return "< " + plain(smallestShare, 6, Rounding::Nearest, separator) + " %";
        // Two significant figures: 0.0123 gets 3 decimals, "0,012 %"; 45.6 gets none, "46 %".
        return boundPrefix(bound)
            + plain(value, decimalsFor(value, 2), roundingFor(bound), separator) + " %";
    }

} // namespace

int decimalsFor(long double value, int significant)
{
    if (!(value > 0) || !std::isfinite(value))
        return significant;
    // For 0.0123 and 2 figures: 2 − 1 − (−2) = 3 decimals. The 1e-9 keeps a power of ten whose
    // logarithm comes out a hair low in its own decade. Zero, negative and non-finite values get
    // `significant`.
    return std::max(0, significant - 1 - static_cast<int>(std::floor(std::log10(value) + 1e-9L)));
}

std::string availabilityText(const std::optional<YearShare> &availability, char separator)
{
    if (!availability)
        return offScale;
    // The decimals follow the outage, so the digits that differ from 100 show: 99.9876 % has an
    // outage of 0.0124, 3 decimals, "99,988 %".
    const long double outage = 100 - static_cast<long double>(availability->percent);
    if (outage <= 0)
        return boundPrefix(availability->bound) + "100 %";
    // An outage too small for its digits to show under 100 % is written as a bound.
    constexpr int mostDecimals = 10;
    const int decimals = decimalsFor(outage, 2);
    // An outage under about 1e-9 % reads "> 99,9999999999 %".
    if (decimals > mostDecimals)
        return "> "
            + plain(100 - std::pow(10.0L, -mostDecimals), mostDecimals, Rounding::Down, separator)
            + " %";
    return boundPrefix(availability->bound)
        + plain(availability->percent, decimals, roundingFor(availability->bound), separator)
        + " %";
}

std::string shareText(const std::optional<YearShare> &share, char separator)
{
    if (!share)
        return offScale;
    return percent(share->percent, share->bound, separator);
}

std::string shareText(const std::optional<double> &value, char separator)
{
    if (!value)
        return offScale;
    return percent(*value, Bound::Exact, separator);
}

std::string outageTimeText(const std::optional<YearShare> &minutes, char separator)
{
    if (!minutes)
        return offScale;
    // The percent field holds minutes here.
    const long double value = minutes->percent;
    const Rounding rounding = roundingFor(minutes->bound);
    const std::string prefix = boundPrefix(minutes->bound);
    if (value <= 0)
        return prefix + "0 min/ano";
    // Below 10 minutes, two significant figures ("3,5"); from 10 to 120, whole minutes. From 120
    // on, hours, with one decimal under 100 h: 150 minutes reads "2,5 h/ano".
    if (value < 120) {
        if (value < 0.001L)
            return "< " + plain(0.001L, 3, Rounding::Nearest, separator) + " min/ano";
        return prefix + plain(value, value < 10 ? decimalsFor(value, 2) : 0, rounding, separator)
            + " min/ano";
    }
    const long double hours = value / 60;
    return prefix + plain(hours, hours < 100 ? 1 : 0, rounding, separator) + " h/ano";
}

std::string partsText(const RateAvailability &rate, char separator)
{
    if (!rate.outage)
        return offScale;
    // Whole percents, but a part strictly between 0 and 1 or between 99 and 100 is written as a
    // bound, so a part that exists never reads 0 % or 100 %.
    if (rate.multipathPart && rate.rainPart) {
        const auto part = [separator](double value) {
            if (value > 0 && value < 1)
                return std::string("< 1 %");
            if (value < 100 && value > 99)
                return std::string("> 99 %");
            return plain(value, 0, Rounding::Nearest, separator) + " %";
        };
        return "do tempo fora do ar: multipercurso " + part(*rate.multipathPart) + ", chuva "
            + part(*rate.rainPart);
    }
    // Without parts, each cause's share of the year is written, and either may be a bound.
    if (rate.outage->bound == Bound::Exact && rate.outage->percent >= 100)
        return "fora do ar o ano todo";
    return "do ano: multipercurso " + shareText(rate.multipath, separator) + ", chuva "
        + shareText(rate.rain, separator);
}

std::string rateText(const DirectionAvailability &direction, int index)
{
    // -1, the index for none, and any index past the end both read "nenhuma".
    if (index < 0 || static_cast<std::size_t>(index) >= direction.rates.size())
        return "nenhuma";
    return direction.rates[static_cast<std::size_t>(index)].rate;
}

AvailabilityTable availabilityTable(
    const DirectionAvailability &direction, char station, bool withYear, char separator)
{
    AvailabilityTable table;
    // Any station other than 'A' is taken to receive from A.
    const char from = station == 'A' ? 'B' : 'A';
    table.heading = std::string(1, station) + " recebe de " + from + ", com o receptor \""
        + direction.receiver + "\"";
    const std::string none = "—";
    for (const RateAvailability &r : direction.rates) {
        table.rows.push_back({ r.rate, sensitivityDbmText(r.sensitivityDbm, separator),
            marginText(r.marginDb, separator), figureText(r.reachKm, separator),
            withYear ? availabilityText(r.availability, separator) : none,
            withYear ? outageTimeText(r.outageMinutes, separator) : none,
            withYear ? partsText(r, separator) : none });
        // One band per row, pushed in the same order, so an index names a row and its band.
        table.bands.push_back(marginBand(r.marginDb));
    }
    table.summary = "Nível recebido: " + figureText(direction.levelDbm, "dBm", separator)
        + ". Mais rápida sem folga: " + rateText(direction, direction.fastestWithoutMargin)
        + "; com 10 dB de folga: " + rateText(direction, direction.fastestWithFadeMargin)
        + "; no ar 99" + separator + "99 % do ano: "
        + (withYear ? rateText(direction, direction.fastestFourNines)
                    : std::string("sem a chuva, não calculada"))
        + ".";
    return table;
}

std::string weatherLine(const PathWeather &weather, const std::string &rainZone, char separator)
{
    return "Terreno " + terrainText(weather.terrain) + "; clima " + climateText(weather.climate)
        + "; polarização " + polarizationText(weather.polarization) + "; chuva "
        + rainRateName(separator) + " = "
        + plain(weather.rainRateMmH, 2, Rounding::Nearest, separator) + " mm/h"
        + (rainZone.empty() ? std::string(" (digitada)") : " (zona " + rainZone + ")") + ".";
}

std::string terrainText(Terrain terrain)
{
    switch (terrain) {
    case Terrain::Smooth:
        return "liso ou sobre água (a = 4)";
    case Terrain::Mountainous:
        return "montanhoso (a = 1/4)";
    case Terrain::Average:
        break;
    }
    return "médio (a = 1)";
}

std::string climateText(Climate climate)
{
    switch (climate) {
    case Climate::Temperate:
        return "temperado (b = 1/4)";
    case Climate::Dry:
        return "seco (b = 1/8)";
    case Climate::HotHumid:
        break;
    }
    return "quente e úmido (b = 1/2)";
}

std::string polarizationText(Polarization polarization)
{
    return polarization == Polarization::Horizontal ? "horizontal" : "vertical";
}

std::string modelsLine()
{
    return "Modelos: Vigants–Barnett (multipercurso) e ITU-R P.838-3 / P.530 (chuva); não inclui "
           "desvanecimento por difração nem interferência.";
}

std::string standardReceiversLine()
{
    return "As sensibilidades dos receptores padrão são o mínimo que a norma exige; rádios reais "
           "costumam ser melhores. Para usar as do seu rádio, escolha \"Personalizado…\" e "
           "digite a tabela da folha de dados.";
}

std::string terrainHelp()
{
    return "Terreno: sobre água ou chão liso o sinal refletido chega forte e atrapalha mais o "
           "direto (mais desvanecimento); em terreno montanhoso a reflexão se espalha e atrapalha "
           "menos.";
}

std::string climateHelp()
{
    return "Clima: em lugar quente e úmido o ar muda mais e desvia o sinal por caminhos "
           "diferentes com mais frequência; em clima seco isso acontece menos.";
}

std::string polarizationHelp()
{
    return "Polarização: como as antenas estão montadas. Gotas de chuva são achatadas, por isso "
           "atenuam um pouco mais a polarização horizontal do que a vertical.";
}

std::string rainRateName(char separator)
{
    // Built with the separator, so it reads "R0,01" where the comma is the separator.
    return std::string("R0") + separator + "01";
}

std::string rainHelp(char separator)
{
    return "Chuva: escolha a zona de chuva da ITU da sua região ou digite "
        + rainRateName(separator) + ", a intensidade (mm/h) que a chuva passa só 0" + separator
        + "01 % do ano, cerca de 53 minutos. Abaixo de 10 GHz a chuva quase não atenua o sinal.";
}

std::string receiverHelp()
{
    return "Receptor: a tabela de taxas do rádio de cada estação e o nível mínimo (sensibilidade) "
           "que cada taxa precisa. Quanto mais rápida a taxa, mais forte o sinal tem de chegar.";
}

} // namespace Link
