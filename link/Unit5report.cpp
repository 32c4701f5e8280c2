#include <array>
#include <utility>

#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include "link/Unit5.h"
#include "link/analysispage.h"
#include "link/io/bandcolour.h"
#include "link/model/linkanalysis.h"
#include "link/model/linkbudget.h"
#include "platform/cell.h"
#include "platform/gauge.h"
#include "platform/text.h"

#include "ui_Unit5.h"

namespace {

using Platform::fromStd;
using Platform::toStd;

// A station's report column, top to bottom: power, gain, cable length, then the losses.
void writeColumn(const Link::StationCells &cells, const std::array<QLabel *, 8> &column)
{
    const std::array<const std::string *, 8> texts { &cells.power, &cells.antennaGain,
        &cells.cableLength, &cells.cableLoss, &cells.sparkGap, &cells.pigtail, &cells.connectors,
        &cells.totalLoss };
    for (std::size_t i = 0; i < column.size(); ++i)
        Platform::setCellText(column[i], fromStd(*texts[i]));
}

// What each cell of a station's column holds, top to bottom, as a screen reader names it.
constexpr std::array<const char *, 8> columnRows { "potência (DBm)", "antena (DBi)",
    "cabo (metros)", "perda no cabo", "perda no centelhador", "perda no pigtail",
    "perda nos conectores", "total de perdas" };

} // namespace

// Each cell keeps to its place and is named after its station and row; the page control is named
// too (its tabs bear their pages' captions).
void TForm5::prepareReport()
{
    const std::array<std::pair<QString, std::array<QLabel *, 8>>, 2> columns { {
        { QStringLiteral("Estação A"),
            { ui->Label28, ui->Label29, ui->Label31, ui->Label30, ui->Label32, ui->Label33,
                ui->Label35, ui->Label36 } },
        { QStringLiteral("Estação B"),
            { ui->Label27, ui->Label37, ui->Label38, ui->Label39, ui->Label40, ui->Label41,
                ui->Label42, ui->Label43 } },
    } };
    for (const auto &[station, cells] : columns)
        for (std::size_t i = 0; i < cells.size(); ++i)
            Platform::makeCell(
                cells[i], station + QStringLiteral(", ") + QString::fromUtf8(columnRows[i]));
    Platform::makeCell(ui->Label64, QStringLiteral("Atenuação no espaço livre"));
    Platform::makeCell(ui->Label66, QStringLiteral("Enlace"));
    Platform::makeCell(ui->Label68, QStringLiteral("Margem"));
    Platform::makeCell(ui->Label72, QStringLiteral("Taxa"));
    Platform::makeCell(ui->Label93, QStringLiteral("Sensibilidade"));
    ui->PageControl1->setAccessibleName(QStringLiteral("Páginas do cálculo"));
}

Link::LinkBudgetInput TForm5::readInput() const
{
    Link::LinkBudgetInput input;
    input.distanceText = toStd(ui->Edit1->text());
    input.frequencyText = toStd(ui->Edit2->text());

    Link::StationInput &a = input.stationA;
    a.powerText = toStd(ui->Edit3->text());
    a.powerInMilliwatts = ui->CheckBox1->isChecked();
    a.powerInDbm = ui->CheckBox2->isChecked();
    a.antennaGainText = toStd(ui->Edit4->text());
    a.cableModelText = toStd(ui->ComboBox1->currentText());
    a.ownAttenuationText = toStd(ui->Edit11->text());
    a.cableLengthText = toStd(ui->Edit7->text());
    a.sparkGapYes = ui->CheckBox3->isChecked();
    a.sparkGapNo = ui->CheckBox4->isChecked();
    a.connectorCountText = toStd(ui->Edit8->text());

    Link::StationInput &b = input.stationB;
    b.powerText = toStd(ui->Edit5->text());
    b.powerInMilliwatts = ui->CheckBox5->isChecked();
    b.powerInDbm = ui->CheckBox6->isChecked();
    b.antennaGainText = toStd(ui->Edit6->text());
    b.cableModelText = toStd(ui->ComboBox2->currentText());
    b.ownAttenuationText = toStd(ui->Edit12->text());
    b.cableLengthText = toStd(ui->Edit9->text());
    b.sparkGapYes = ui->CheckBox7->isChecked();
    b.sparkGapNo = ui->CheckBox8->isChecked();
    b.connectorCountText = toStd(ui->Edit10->text());
    return input;
}

// Each stage writes only after it has succeeded: a failure in the stations writes nothing, one in
// the path (a distance of 0 or less) leaves the station columns written and the rest as it was.
void TForm5::Button1Click()
{
    // The analysis shows only a computation that reached its end: a failure leaves the hint.
    ui->TabSheet2->showHint();
    const Link::StationsResult stations =
        Link::computeStations(readInput(), m_services.decimalSeparator());
    writeColumn(stations.stationA.cells,
        { ui->Label28, ui->Label29, ui->Label31, ui->Label30, ui->Label32, ui->Label33, ui->Label35,
            ui->Label36 });
    writeColumn(stations.stationB.cells,
        { ui->Label27, ui->Label37, ui->Label38, ui->Label39, ui->Label40, ui->Label41, ui->Label42,
            ui->Label43 });

    const Link::PathResult path = Link::computePath(
        stations.distanceKm, stations.frequencyGhz, stations.stationA, stations.stationB);
    Platform::setCellText(ui->Label64, fromStd(path.attenuationCell));
    Platform::setCellText(ui->Label66, fromStd(path.levelCell));
    m_lastLinkLevel = path.linkLevelDb;
    showRating(Link::sensitivityChoices[0]);

    const std::array<QRadioButton *, 4> choices { ui->RadioButton1, ui->RadioButton2,
        ui->RadioButton3, ui->RadioButton4 };
    for (QRadioButton *choice : choices)
        choice->setEnabled(true);
    // None is shown as chosen, and clearing one runs no handler. An auto-exclusive button cannot
    // be cleared, so exclusivity is off for this step.
    for (QRadioButton *choice : choices)
        choice->setAutoExclusive(false);
    for (QRadioButton *choice : choices)
        choice->setChecked(false);
    for (QRadioButton *choice : choices)
        choice->setAutoExclusive(true);

    ui->TabSheet2->showAnalysis(Link::analyseLink(stations, path));
}

void TForm5::RadioButton1Click()
{
    showRating(Link::sensitivityChoices[0]);
}
void TForm5::RadioButton2Click()
{
    showRating(Link::sensitivityChoices[1]);
}
void TForm5::RadioButton3Click()
{
    showRating(Link::sensitivityChoices[2]);
}
void TForm5::RadioButton4Click()
{
    showRating(Link::sensitivityChoices[3]);
}

// The margin of the last link level against the choice's sensitivity: gauge, margin cell and the
// two captions naming the rate and the sensitivity.
void TForm5::showRating(const Link::SensitivityChoice &choice)
{
    const Link::MarginRating rating = Link::rateMargin(m_lastLinkLevel, choice.sensitivity);
    ui->Gauge1->setForeColor(Link::bandColour(rating.band));
    ui->Gauge1->setProgress(rating.progress);
    Platform::setCellText(ui->Label68, fromStd(rating.marginCell));
    Platform::setCellText(ui->Label72, fromStd(choice.rateCaption));
    Platform::setCellText(ui->Label93, fromStd(choice.sensitivityCaption));
}
