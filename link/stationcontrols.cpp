#include "link/stationcontrols.h"

#include <cstddef>
#include <string>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "platform/cell.h"
#include "platform/combobox.h"
#include "platform/text.h"

namespace Link {

namespace {

    using Platform::fromStd;
    using Platform::toStd;

    // What each cell of a station's column holds, top to bottom, as a screen reader names it.
    constexpr std::array<const char *, 8> reportRows { "potência (DBm)", "antena (DBi)",
        "cabo (metros)", "perda no cabo", "perda no centelhador", "perda no pigtail",
        "perda nos conectores", "total de perdas" };

    // Ticks a pair of boxes as the user would click them: the box to tick first (its handler
    // unticks the partner), then a box still ticked that should not be.
    void tickPair(QCheckBox *first, QCheckBox *second, bool firstTicked, bool secondTicked)
    {
        if (firstTicked && !first->isChecked())
            first->setChecked(true);
        if (secondTicked && !second->isChecked())
            second->setChecked(true);
        if (!firstTicked && first->isChecked())
            first->setChecked(false);
        if (!secondTicked && second->isChecked())
            second->setChecked(false);
    }

    void enterAsUser(QLineEdit *box, const std::string &text)
    {
        const QString typed = fromStd(text);
        if (box->text() != typed)
            box->setText(typed);
    }

    void enterAsUser(Platform::TComboBox *box, const std::string &text)
    {
        const QString typed = fromStd(text);
        if (box->currentText() != typed)
            box->enterText(typed);
    }

} // namespace

StationInput readStation(const StationControls &s)
{
    StationInput input;
    input.powerText = toStd(s.power->text());
    input.powerInMilliwatts = s.milliwatts->isChecked();
    input.powerInDbm = s.dbm->isChecked();
    input.antennaGainText = toStd(s.antennaGain->text());
    input.cableModelText = toStd(s.cableModel->currentText());
    input.ownAttenuationText = toStd(s.ownAttenuation->text());
    input.cableLengthText = toStd(s.cableLength->text());
    input.sparkGapYes = s.sparkGapYes->isChecked();
    input.sparkGapNo = s.sparkGapNo->isChecked();
    input.connectorCountText = toStd(s.connectors->text());
    return input;
}

void enterStation(const StationControls &s, const StationInput &input)
{
    tickPair(s.milliwatts, s.dbm, input.powerInMilliwatts, input.powerInDbm);
    enterAsUser(s.power, input.powerText);
    enterAsUser(s.antennaGain, input.antennaGainText);
    enterAsUser(s.cableModel, input.cableModelText);
    enterAsUser(s.ownAttenuation, input.ownAttenuationText);
    enterAsUser(s.cableLength, input.cableLengthText);
    tickPair(s.sparkGapYes, s.sparkGapNo, input.sparkGapYes, input.sparkGapNo);
    enterAsUser(s.connectors, input.connectorCountText);
}

void writeReportColumn(const StationControls &s, const StationCells &cells)
{
    const std::array<const std::string *, 8> texts { &cells.power, &cells.antennaGain,
        &cells.cableLength, &cells.cableLoss, &cells.sparkGap, &cells.pigtail, &cells.connectors,
        &cells.totalLoss };
    for (std::size_t i = 0; i < s.report.size(); ++i)
        Platform::setCellText(s.report[i], fromStd(*texts[i]));
}

void makeReportCells(const StationControls &s)
{
    for (std::size_t i = 0; i < s.report.size(); ++i)
        Platform::makeCell(
            s.report[i], s.name + QStringLiteral(", ") + QString::fromUtf8(reportRows[i]));
}

} // namespace Link
