#include <array>
#include <utility>

#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include "link/Unit5.h"
#include "link/analysispage.h"
#include "link/model/linkanalysis.h"
#include "link/model/linkbudget.h"
#include "link/paper/bandcolour.h"
#include "link/profilepage.h"
#include "link/stationcontrols.h"
#include "link/workingpage.h"
#include "platform/cell.h"
#include "platform/gauge.h"
#include "platform/guard.h"
#include "platform/text.h"

#include "ui_Unit5.h"

// Each cell keeps to its place and is named after its station and row; the page control is named
// too (its tabs bear their pages' captions).
void TForm5::prepareReport()
{
    for (const Link::StationControls &station : m_stations)
        Link::makeReportCells(station);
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
    input.distanceText = Platform::toStd(ui->Edit1->text());
    input.frequencyText = Platform::toStd(ui->Edit2->text());
    input.stationA = Link::readStation(m_stations[0]);
    input.stationB = Link::readStation(m_stations[1]);
    return input;
}

// Each stage writes only after it has succeeded: a failure in the stations writes nothing, one in
// the path (a distance of 0 or less) leaves the station columns written and the rest as it was.
// The whole computation is kept only once it has reached its end, its rating included: a failure
// leaves the last complete one, and every page says that the last "Calcular" stopped, and why.
void TForm5::Button1Click()
{
    // The analysis shows only a computation that reached its end: a failure leaves the hint.
    ui->TabSheet2->showHint();
    try {
        const Link::LinkBudgetInput input = readInput();
        const char separator = m_services.decimalSeparator();
        const Link::StationsResult stations = Link::computeStations(input, separator);
        Link::writeReportColumn(m_stations[0], stations.stationA.cells);
        Link::writeReportColumn(m_stations[1], stations.stationB.cells);

        const Link::PathResult path = Link::computePath(
            stations.distanceKm, stations.frequencyGhz, stations.stationA, stations.stationB);
        Platform::setCellText(ui->Label64, Platform::fromStd(path.attenuationCell));
        Platform::setCellText(ui->Label66, Platform::fromStd(path.levelCell));
        Link::Computation computation { input, separator, stations, path,
            Link::analyseLink(stations, path) };
        // A level that cannot be rated ends the computation here, before it is kept.
        static_cast<void>(computation.rating());
        m_computation = std::move(computation);
        m_stopped.reset();
    } catch (const NumText::Error &error) {
        stoppedAt(Platform::errorDisplayText(Platform::fromStd(error.message())));
        throw;
    } catch (const std::exception &error) {
        stoppedAt(Platform::errorDisplayText(QString::fromUtf8(error.what())));
        throw;
    }
    showRating(0);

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

    ui->TabSheet2->showAnalysis(m_computation->analysis);
    ui->TabSheet3->refresh();
    ui->TabSheet4->refresh();
    showCommandsState();
}

// The pages say the last "Calcular" stopped; the last complete computation stays for the PDF.
void TForm5::stoppedAt(const QString &reason)
{
    m_stopped = reason;
    ui->TabSheet2->showStopped(reason);
    ui->TabSheet3->refresh();
    ui->TabSheet4->refresh();
}

void TForm5::RadioButton1Click()
{
    showRating(0);
}
void TForm5::RadioButton2Click()
{
    showRating(1);
}
void TForm5::RadioButton3Click()
{
    showRating(2);
}
void TForm5::RadioButton4Click()
{
    showRating(3);
}

// The margin of the last link level against the choice's sensitivity: gauge, margin cell and the
// two captions naming the rate and the sensitivity. The choices are enabled only while there is a
// last computation.
void TForm5::showRating(std::size_t choice)
{
    if (!m_computation)
        return;
    m_computation->choice = choice;
    const Link::MarginRating rating = m_computation->rating();
    const Link::SensitivityChoice &sensitivity = m_computation->sensitivity();
    ui->Gauge1->setForeColor(Link::bandColour(rating.band));
    ui->Gauge1->setProgress(rating.progress);
    Platform::setCellText(ui->Label68, Platform::fromStd(rating.marginCell));
    Platform::setCellText(ui->Label72, Platform::fromStd(sensitivity.rateCaption));
    Platform::setCellText(ui->Label93, Platform::fromStd(sensitivity.sensitivityCaption));
    // The working's margin is the one against this choice.
    ui->TabSheet4->refresh();
}
