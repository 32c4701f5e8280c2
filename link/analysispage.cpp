/*
 * Shows the last link analysis: received level and four band-coloured margins for each direction,
 * the limiting end, radiated powers, mid-path clearances, the reach for each rate, and a level
 * chart. The form is built on first need: the first show, or a call to orderTabStops or buttonRow.
 * Until then, showAnalysis, showHint and showStopped only store m_analysis, m_separator, m_changed
 * and m_stopped and pass them to the reliability panel; fill writes them once the form exists. The
 * panel's changed signal redraws the chart with the receiver it now gives. The larger chart window
 * closes when the analysis goes or the page is hidden.
 */
#include "link/analysispage.h"

#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "link/levelchart.h"
#include "link/model/analysistext.h"
#include "link/model/reporttext.h"
#include "link/paper/bandcolour.h"
#include "link/reliabilitypanel.h"
#include "platform/cell.h"
#include "platform/text.h"

#include "ui_analysispage.h"

namespace {

using Platform::fromStd;

// The gauge's band colours, with a text colour that reads on each: black on yellow, white on the
// others.
void paintBand(QLabel *cell, Link::MarginBand band)
{
    // Only the window and text colours of the cell's own palette are replaced, so the rest keeps
    // what the style gave it.
    QPalette palette = cell->palette();
    palette.setColor(QPalette::Window, Link::bandColour(band));
    palette.setColor(QPalette::WindowText,
        band == Link::MarginBand::Yellow ? QColor(Platform::Colours::black.rgb)
                                         : QColor(Platform::Colours::white.rgb));
    cell->setPalette(palette);
}

// unit appends a unit name and figure writes the bare number. Both use the separator stored with
// the analysis, so the figures match the computation's decimal separator.
QString unit(const Link::OptionalFigure &value, const char *name, char separator)
{
    return fromStd(Link::figureText(value, name, separator));
}

QString figure(const Link::OptionalFigure &value, char separator)
{
    return fromStd(Link::figureText(value, separator));
}

} // namespace

// The panel exists before the form and stays hidden, so showAnalysis can feed it while the page
// has never been shown.
TAnalysisPage::TAnalysisPage(QWidget *parent)
    : QWidget(parent)
    , m_reliability(new TReliabilityPanel(this))
{
    m_reliability->hide();
    connect(m_reliability, &TReliabilityPanel::changed, this, &TAnalysisPage::showChart);
}

void TAnalysisPage::setServices(const Platform::Services &services)
{
    m_reliability->setServices(services);
}

TAnalysisPage::~TAnalysisPage() = default;

void TAnalysisPage::setVisible(bool visible)
{
    // The form is built the first time the page becomes visible, not when it is constructed.
    if (visible && !ui)
        build();
    QWidget::setVisible(visible);
}

void TAnalysisPage::build()
{
    ui = std::make_unique<Ui::TAnalysisPage>();
    ui->setupUi(this);
    connect(ui->Chart, &TLevelChart::opened, this, &TAnalysisPage::openChart);
    // The panel, made in the constructor, is placed into the figures only now and shown there.
    ui->FiguresLayout->addWidget(m_reliability);
    m_reliability->show();
    ui->FiguresContent->installEventFilter(this);
    nameCells();
    // What each colour of the margin cells means.
    const std::array<std::pair<QLabel *, QLabel *>, 4> legend { { { ui->BandSwatch1, ui->Band1 },
        { ui->BandSwatch2, ui->Band2 }, { ui->BandSwatch3, ui->Band3 },
        { ui->BandSwatch4, ui->Band4 } } };
    // Swatch i and caption i take marginBands[i], so the legend follows the bands' order.
    for (std::size_t i = 0; i < legend.size(); ++i) {
        paintBand(legend[i].first, Link::marginBands[i]);
        legend[i].second->setText(fromStd(Link::bandMeaning(Link::marginBands[i])));
    }
    orderTabStops();
    fill();
}

void TAnalysisPage::orderTabStops()
{
    if (!ui)
        build();
    // From the pages' tab bar, not the pages: Tab would go on from the pages' last control.
    QWidget *previous = nullptr;
    // The loop walks up the ancestors and stops at the nearest tab widget. If there is none,
    // previous stays null and the chain starts at the figures.
    for (QWidget *w = parentWidget(); w && !previous; w = w->parentWidget()) {
        if (auto *pages = qobject_cast<QTabWidget *>(w))
            previous = pages->tabBar();
    }
    std::vector<QWidget *> stops { ui->Figures, ui->Chart };
    for (QWidget *w : m_reliability->tabStops())
        stops.push_back(w);
    // Only widget items are kept: spacers and nested layouts in the button row give null and are
    // skipped.
    for (int i = 0; i < ui->ButtonRow->count(); ++i) {
        if (QWidget *button = ui->ButtonRow->itemAt(i)->widget())
            stops.push_back(button);
    }
    // Each stop is chained after the one before it: tab bar, figures, chart, the panel's stops,
    // then the buttons in row order.
    for (QWidget *w : stops) {
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

QHBoxLayout *TAnalysisPage::buttonRow()
{
    // The form is built here so that callers can add buttons before the page has been shown.
    if (!ui)
        build();
    return ui->ButtonRow;
}

void TAnalysisPage::showAnalysis(const Link::LinkAnalysis &analysis, char separator)
{
    m_analysis = analysis;
    m_separator = separator;
    // A new analysis clears the changed notice and any stopped reason.
    m_changed = false;
    m_stopped.reset();
    m_reliability->showAnalysis(m_analysis, m_separator);
    if (ui)
        fill();
    showChart();
}

void TAnalysisPage::showChanged(bool changed)
{
    // An unchanged value returns at once and leaves the chart window's caption as it is.
    if (changed == m_changed)
        return;
    m_changed = changed;
    if (ui)
        ui->Notice->setVisible(m_analysis && m_changed);
    if (m_chartWindow)
        setChartCaption(m_chartWindow, m_changed ? noticeText() : QString());
}

QString TAnalysisPage::noticeText() const
{
    // Before the form exists the notice is empty, so the chart caption is empty too.
    return ui ? ui->Notice->text() : QString();
}

void TAnalysisPage::showHint()
{
    // If the page already shows the plain hint, there is nothing to clear and any open chart
    // window is left alone.
    if (!m_analysis && !m_stopped)
        return;
    m_analysis.reset();
    m_changed = false;
    m_stopped.reset();
    m_reliability->showAnalysis(m_analysis, m_separator);
    if (ui)
        fill();
    if (m_chartWindow)
        m_chartWindow->close();
}

void TAnalysisPage::showStopped(const QString &reason)
{
    // Unlike showHint, this always runs, so a second stop replaces the earlier reason.
    m_analysis.reset();
    m_changed = false;
    m_stopped = reason;
    m_reliability->showAnalysis(m_analysis, m_separator);
    if (ui)
        fill();
    if (m_chartWindow)
        m_chartWindow->close();
}

void TAnalysisPage::fill()
{
    ui->Hint->setText(m_stopped
            ? QStringLiteral("O último \"Calcular\" parou (%1): corrija os dados e calcule de novo "
                             "para ver a análise.")
                  .arg(*m_stopped)
            : QStringLiteral("Calcule o enlace para ver a análise."));
    // The hint and the figures exclude each other: exactly one is shown, depending on whether
    // there is an analysis.
    ui->Hint->setVisible(!m_analysis);
    ui->Notice->setVisible(m_analysis && m_changed);
    ui->Figures->setVisible(m_analysis.has_value());
    // The chart is updated before the early return, so it is also cleared when there is no
    // analysis.
    showChart();
    if (!m_analysis)
        return;
    const Link::LinkAnalysis &a = *m_analysis;
    const char s = m_separator;

    Platform::setCellText(ui->LevelAtB, figure(a.atB.levelDbm, s));
    Platform::setCellText(ui->LevelAtA, figure(a.atA.levelDbm, s));
    const std::array<QLabel *, 4> atB = marginsAtB();
    const std::array<QLabel *, 4> atA = marginsAtA();
    // Column i in both directions is sensitivity choice i, the same order nameCells uses for these
    // cells' names.
    for (std::size_t i = 0; i < 4; ++i) {
        Platform::setCellText(atB[i], figure(a.atB.marginsDb[i], s));
        paintBand(atB[i], a.atB.bands[i]);
        Platform::setCellText(atA[i], figure(a.atA.marginsDb[i], s));
        paintBand(atA[i], a.atA.bands[i]);
    }
    Platform::setCellText(ui->Limiting, fromStd(Link::limitingText(a.limiting)));

    Platform::setCellText(ui->EirpA, unit(a.eirpADbm, "dBm", s));
    Platform::setCellText(ui->EirpAWatts, fromStd(Link::powerText(a.eirpAW, s)));
    Platform::setCellText(ui->EirpB, unit(a.eirpBDbm, "dBm", s));
    Platform::setCellText(ui->EirpBWatts, fromStd(Link::powerText(a.eirpBW, s)));

    Platform::setCellText(ui->FresnelRadius, unit(a.midPath.fresnelRadiusM, "m", s));
    Platform::setCellText(ui->ClearRadius, unit(a.midPath.clearRadiusM, "m", s));
    Platform::setCellText(ui->EarthBulge, unit(a.midPath.earthBulgeM, "m", s));
    Platform::setCellText(ui->MidPathHeight, unit(a.midPath.heightM, "m", s));

    const std::array<std::array<QLabel *, 4>, 4> rows = reachRows();
    for (std::size_t i = 0; i < 4; ++i) {
        // Row i is rate i of sensitivityChoices. Its columns are reach and minimum height without
        // fade margin, then reach and minimum height with 10 dB of margin.
        const Link::RateReach &r = a.reach[i];
        const std::array<QLabel *, 4> &row = rows[i];
        Platform::setCellText(row[0], figure(r.reachKm, s));
        Platform::setCellText(row[1], figure(r.heightM, s));
        Platform::setCellText(row[2], figure(r.fadeReachKm, s));
        Platform::setCellText(row[3], figure(r.fadeHeightM, s));
    }
    ui->FastestCaption->setText(
        QStringLiteral("Mais rápida com 10 dB de folga a %1 km:").arg(figure(a.distanceKm, s)));
    Platform::setCellText(ui->FastestRate, fromStd(Link::fastestRateText(a)));
}

std::array<QLabel *, 4> TAnalysisPage::marginsAtB() const
{
    return { ui->MarginAtB1, ui->MarginAtB2, ui->MarginAtB3, ui->MarginAtB4 };
}

std::array<QLabel *, 4> TAnalysisPage::marginsAtA() const
{
    return { ui->MarginAtA1, ui->MarginAtA2, ui->MarginAtA3, ui->MarginAtA4 };
}

std::array<std::array<QLabel *, 4>, 4> TAnalysisPage::reachRows() const
{
    return { {
        { ui->Reach1, ui->ReachHeight1, ui->FadeReach1, ui->FadeHeight1 },
        { ui->Reach2, ui->ReachHeight2, ui->FadeReach2, ui->FadeHeight2 },
        { ui->Reach3, ui->ReachHeight3, ui->FadeReach3, ui->FadeHeight3 },
        { ui->Reach4, ui->ReachHeight4, ui->FadeReach4, ui->FadeHeight4 },
    } };
}

// Each figure is named with its row and its column, as a screen reader reads a table's cell.
void TAnalysisPage::nameCells()
{
    // Each margin cell's name gives its direction, the choice's sensitivity and its rate, for
    // example "B recebe de A, margem a -<sensitivity> dBm (<rate>), em dB".
    const std::array<std::pair<QString, std::array<QLabel *, 4>>, 2> directions { {
        { QStringLiteral("B recebe de A"), marginsAtB() },
        { QStringLiteral("A recebe de B"), marginsAtA() },
    } };
    Platform::makeCell(ui->LevelAtB, QStringLiteral("B recebe de A, nível (dBm)"));
    Platform::makeCell(ui->LevelAtA, QStringLiteral("A recebe de B, nível (dBm)"));
    for (const auto &[who, margins] : directions) {
        for (std::size_t i = 0; i < margins.size(); ++i) {
            const Link::SensitivityChoice &c = Link::sensitivityChoices[i];
            Platform::makeCell(margins[i],
                QStringLiteral("%1, margem a -%2 dBm (%3), em dB")
                    .arg(who)
                    .arg(c.sensitivity)
                    .arg(fromStd(c.rateCaption)));
        }
    }
    Platform::makeCell(ui->Limiting, QStringLiteral("Limita o enlace"));
    Platform::makeCell(ui->EirpA, QStringLiteral("Potência irradiada da estação A, em dBm"));
    Platform::makeCell(ui->EirpAWatts, QStringLiteral("Potência irradiada da estação A"));
    Platform::makeCell(ui->EirpB, QStringLiteral("Potência irradiada da estação B, em dBm"));
    Platform::makeCell(ui->EirpBWatts, QStringLiteral("Potência irradiada da estação B"));
    // Each value cell takes its name from the caption beside it, so the name follows that
    // caption's text.
    for (QLabel *caption :
        { ui->FresnelCaption, ui->ClearCaption, ui->BulgeCaption, ui->HeightCaption }) {
        QLabel *value = caption == ui->FresnelCaption ? ui->FresnelRadius
            : caption == ui->ClearCaption             ? ui->ClearRadius
            : caption == ui->BulgeCaption             ? ui->EarthBulge
                                                      : ui->MidPathHeight;
        Platform::makeCell(value, QStringLiteral("No meio do caminho, ") + caption->text());
    }
    const std::array<QString, 4> columns { QStringLiteral("alcance sem folga (km)"),
        QStringLiteral("altura mínima sem folga (m)"),
        QStringLiteral("alcance com 10 dB de folga (km)"),
        QStringLiteral("altura mínima com 10 dB de folga (m)") };
    for (std::size_t i = 0; i < 4; ++i) {
        for (std::size_t j = 0; j < 4; ++j)
            Platform::makeCell(reachRows()[i][j],
                fromStd(Link::sensitivityChoices[i].rateCaption) + QStringLiteral(", ")
                    + columns[j]);
    }
    Platform::makeCell(ui->FastestRate, QStringLiteral("Mais rápida com 10 dB de folga"));
}

// The chart draws the sensitivities of the receiver at the weaker direction's end.
void TAnalysisPage::showChart()
{
    // Without an analysis the chart uses the first standard receiver; with one, it uses the
    // receiver the panel gives for the weaker station.
    const Link::Receiver &receiver = m_analysis
        ? m_reliability->receiverAt(Link::weakerStation(*m_analysis))
        : Link::standardReceivers().front();
    if (ui) {
        ui->Chart->setAnalysis(m_analysis, m_separator, receiver);
        fitFigures();
    }
    // The larger window's chart is found as its child and gets the same analysis and receiver as
    // the page's chart.
    if (m_chartWindow)
        m_chartWindow->findChild<TLevelChart *>()->setAnalysis(m_analysis, m_separator, receiver);
}

void TAnalysisPage::openChart()
{
    // No larger chart is opened while there is no analysis to draw.
    if (!m_analysis)
        return;
    if (!m_chartWindow)
        m_chartWindow = largerChartWindow(
            this, QStringLiteral("Nível recebido pela distância"), new TLevelChart);
    setChartCaption(m_chartWindow, m_changed ? noticeText() : QString());
    showChart();
    m_chartWindow->show();
    m_chartWindow->raise();
    m_chartWindow->activateWindow();
}

// The scroll area sizes the figures when it is resized, not when their own height changes (a
// table of another receiver, a line that wraps): a new layout of theirs is followed by a fit.
bool TAnalysisPage::eventFilter(QObject *watched, QEvent *event)
{
    // The fit is queued so that it runs after the pending layout request has been handled, when
    // the sizes have settled.
    if (ui && watched == ui->FiguresContent && event->type() == QEvent::LayoutRequest)
        QMetaObject::invokeMethod(this, &TAnalysisPage::fitFigures, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void TAnalysisPage::fitFigures()
{
    QWidget *content = ui->FiguresContent;
    // The panel's layout has changed, but the page's keeps its height for a width until told.
    ui->FiguresLayout->invalidate();
    // A height of 0 or less means the content gives no height for its width, so nothing is
    // resized. An unchanged height is also skipped, so the resize does not set off another round.
    const int height = content->heightForWidth(content->width());
    if (height > 0 && height != content->height())
        content->resize(content->width(), height);
}

// The larger chart belongs to the page: it goes when the page or its window is hidden.
void TAnalysisPage::hideEvent(QHideEvent *event)
{
    // The chart window closes before the page's own hide handling runs.
    if (m_chartWindow)
        m_chartWindow->close();
    QWidget::hideEvent(event);
}
