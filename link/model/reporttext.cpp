#include "link/model/reporttext.h"

#include "link/model/analysistext.h"
#include "numtext/numtext.h"

namespace Link {

namespace {

    // With neither unit ticked the budget takes the power as 0 dBm, whatever is typed.
    std::string powerUnit(const StationInput &station)
    {
        if (station.powerInMilliwatts)
            return "mW";
        if (station.powerInDbm)
            return "DBm";
        return "nenhuma (a potência conta como 0 dBm)";
    }

    std::string sparkGap(const StationInput &station)
    {
        if (station.sparkGapYes)
            return "Sim";
        if (station.sparkGapNo)
            return "Não";
        return "não marcado";
    }

} // namespace

std::string bandName(MarginBand band)
{
    switch (band) {
    case MarginBand::Red:
        return "vermelho";
    case MarginBand::Yellow:
        return "amarelo";
    case MarginBand::Green:
        return "verde";
    case MarginBand::Purple:
        break;
    }
    return "roxo";
}

std::string bandMeaning(MarginBand band)
{
    switch (band) {
    case MarginBand::Red:
        return bandName(band) + ": abaixo de 10 dB (ruim)";
    case MarginBand::Yellow:
        return bandName(band) + ": 10 a 19 dB (mínima)";
    case MarginBand::Green:
        return bandName(band) + ": 20 a 28 dB (ideal)";
    case MarginBand::Purple:
        break;
    }
    return bandName(band) + ": 29 dB ou mais (acima do ideal)";
}

ReportText reportText(const Computation &c)
{
    const StationInput &a = c.inputs.stationA;
    const StationInput &b = c.inputs.stationB;
    const StationCells &ca = c.stations.stationA.cells;
    const StationCells &cb = c.stations.stationB.cells;
    const MarginRating rating = c.rating();

    ReportText page;
    page.distance = c.inputs.distanceText;
    page.frequency = c.inputs.frequencyText;
    page.inputs = {
        { "Potência:", a.powerText, b.powerText },
        { "Unidade da potência:", powerUnit(a), powerUnit(b) },
        { "Antena DBi:", a.antennaGainText, b.antennaGainText },
        { "Modelo do cabo:", a.cableModelText, b.cableModelText },
        { "Atenuação (DB/100m):", a.ownAttenuationText, b.ownAttenuationText },
        { "Distancia cabo em metros:", a.cableLengthText, b.cableLengthText },
        { "Usa Centelhador?", sparkGap(a), sparkGap(b) },
        { "Total Conectores:", a.connectorCountText, b.connectorCountText },
    };
    page.stations = {
        { "DBm=", ca.power, cb.power },
        { "DBi=", ca.antennaGain, cb.antennaGain },
        { "Cabo=", ca.cableLength, cb.cableLength },
        { "Perdas em DB", {}, {}, true },
        { "Cabo=", ca.cableLoss, cb.cableLoss },
        { "Centelhador=", ca.sparkGap, cb.sparkGap },
        { "Pigtail=", ca.pigtail, cb.pigtail },
        { "Conectores=", ca.connectors, cb.connectors },
        { "Total de perdas=", ca.totalLoss, cb.totalLoss },
    };
    page.link = {
        { "Atenuação E.L.", c.path.attenuationCell, {} },
        { "Enlace", c.path.levelCell, {} },
        { "Margem", rating.marginCell, {} },
    };
    page.band = rating.band;
    page.rate = std::string(c.sensitivity().rateCaption) + " "
        + std::string(NumText::withoutBlanks(c.sensitivity().sensitivityCaption));
    page.analysis = analysisLines(c.analysis, c.separator);
    return page;
}

} // namespace Link
