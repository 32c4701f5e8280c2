#include "link/analysispage.h"

#include <array>
#include <cstddef>
#include <string>

#include <QDialog>
#include <QLabel>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include "link/io/bandcolour.h"
#include "link/levelchart.h"
#include "link/model/analysistext.h"
#include "platform/text.h"

#include "ui_analysispage.h"

namespace {

using Platform::fromStd;

// The gauge's band colours, with a text colour that reads on each: black on yellow, white on the
// others.
void paintBand(QLabel *cell, Link::MarginBand band)
{
    QPalette palette = cell->palette();
    palette.setColor(QPalette::Window, Link::bandColour(band));
    palette.setColor(QPalette::WindowText,
        band == Link::MarginBand::Yellow ? QColor(Platform::Colours::black.rgb)
                                         : QColor(Platform::Colours::white.rgb));
    cell->setPalette(palette);
}

QString unit(const Link::OptionalFigure &value, const char *name)
{
    return fromStd(Link::figureText(value, name));
}

QString watts(const Link::OptionalFigure &value)
{
    return fromStd(Link::wattsText(value)) + (value ? QStringLiteral(" W") : QString());
}

} // namespace

TAnalysisPage::TAnalysisPage(QWidget *parent)
    : QWidget(parent)
{ }

TAnalysisPage::~TAnalysisPage() = default;

void TAnalysisPage::setVisible(bool visible)
{
    if (visible && !ui)
        build();
    QWidget::setVisible(visible);
}

void TAnalysisPage::build()
{
    ui = std::make_unique<Ui::TAnalysisPage>();
    ui->setupUi(this);
    connect(ui->Chart, &TLevelChart::opened, this, &TAnalysisPage::openChart);
    // After the page's tab come the figures, to scroll, and the chart.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *pages = qobject_cast<QTabWidget *>(w)) {
            QWidget::setTabOrder(pages, ui->Figures);
            QWidget::setTabOrder(ui->Figures, ui->Chart);
            break;
        }
    }
    fill();
}

QHBoxLayout *TAnalysisPage::buttonRow()
{
    if (!ui)
        build();
    return ui->ButtonRow;
}

void TAnalysisPage::showAnalysis(const Link::LinkAnalysis &analysis)
{
    m_analysis = analysis;
    if (ui)
        fill();
    if (m_chartWindow)
        m_chartWindow->findChild<TLevelChart *>()->setAnalysis(m_analysis);
}

void TAnalysisPage::showHint()
{
    if (!m_analysis)
        return;
    m_analysis.reset();
    if (ui)
        fill();
    if (m_chartWindow)
        m_chartWindow->close();
}

void TAnalysisPage::fill()
{
    ui->Hint->setVisible(!m_analysis);
    ui->Figures->setVisible(m_analysis.has_value());
    ui->Chart->setAnalysis(m_analysis);
    if (!m_analysis)
        return;
    const Link::LinkAnalysis &a = *m_analysis;

    ui->LevelAtB->setText(fromStd(Link::figureText(a.atB.levelDbm)));
    ui->LevelAtA->setText(fromStd(Link::figureText(a.atA.levelDbm)));
    const std::array<QLabel *, 4> atB { ui->MarginAtB1, ui->MarginAtB2, ui->MarginAtB3,
        ui->MarginAtB4 };
    const std::array<QLabel *, 4> atA { ui->MarginAtA1, ui->MarginAtA2, ui->MarginAtA3,
        ui->MarginAtA4 };
    for (std::size_t i = 0; i < 4; ++i) {
        atB[i]->setText(fromStd(Link::figureText(a.atB.marginsDb[i])));
        paintBand(atB[i], a.atB.bands[i]);
        atA[i]->setText(fromStd(Link::figureText(a.atA.marginsDb[i])));
        paintBand(atA[i], a.atA.bands[i]);
    }
    ui->Limiting->setText(fromStd(Link::limitingText(a.limiting)));

    ui->EirpA->setText(unit(a.eirpADbm, "dBm"));
    ui->EirpAWatts->setText(watts(a.eirpAW));
    ui->EirpB->setText(unit(a.eirpBDbm, "dBm"));
    ui->EirpBWatts->setText(watts(a.eirpBW));

    ui->FresnelRadius->setText(unit(a.midPath.fresnelRadiusM, "m"));
    ui->ClearRadius->setText(unit(a.midPath.clearRadiusM, "m"));
    ui->EarthBulge->setText(unit(a.midPath.earthBulgeM, "m"));
    ui->MidPathHeight->setText(unit(a.midPath.heightM, "m"));

    const std::array<std::array<QLabel *, 4>, 4> reach { {
        { ui->Reach1, ui->ReachHeight1, ui->FadeReach1, ui->FadeHeight1 },
        { ui->Reach2, ui->ReachHeight2, ui->FadeReach2, ui->FadeHeight2 },
        { ui->Reach3, ui->ReachHeight3, ui->FadeReach3, ui->FadeHeight3 },
        { ui->Reach4, ui->ReachHeight4, ui->FadeReach4, ui->FadeHeight4 },
    } };
    for (std::size_t i = 0; i < 4; ++i) {
        const Link::RateReach &r = a.reach[i];
        reach[i][0]->setText(fromStd(Link::figureText(r.reachKm)));
        reach[i][1]->setText(fromStd(Link::figureText(r.heightM)));
        reach[i][2]->setText(fromStd(Link::figureText(r.fadeReachKm)));
        reach[i][3]->setText(fromStd(Link::figureText(r.fadeHeightM)));
    }
    ui->FastestCaption->setText(QStringLiteral("Mais rápida com 10 dB a %1 km:")
                                    .arg(fromStd(Link::figureText(a.distanceKm))));
    ui->FastestRate->setText(fromStd(Link::fastestRateText(a)));
}

void TAnalysisPage::openChart()
{
    if (!m_analysis)
        return;
    if (!m_chartWindow) {
        m_chartWindow = new QDialog(this, Qt::Window);
        m_chartWindow->setObjectName(QStringLiteral("ChartWindow"));
        m_chartWindow->setWindowTitle(QStringLiteral("Nível recebido pela distância"));
        auto *chart = new TLevelChart(m_chartWindow);
        chart->setObjectName(QStringLiteral("LargeChart"));
        chart->setCursor(Qt::ArrowCursor);
        chart->setToolTip(QString());
        auto *layout = new QVBoxLayout(m_chartWindow);
        layout->setContentsMargins(8, 8, 8, 8);
        layout->addWidget(chart);
        m_chartWindow->resize(720, 460);
    }
    m_chartWindow->findChild<TLevelChart *>()->setAnalysis(m_analysis);
    m_chartWindow->show();
    m_chartWindow->raise();
    m_chartWindow->activateWindow();
}

// The larger chart belongs to the page: it goes when the page or its window is hidden.
void TAnalysisPage::hideEvent(QHideEvent *event)
{
    if (m_chartWindow)
        m_chartWindow->close();
    QWidget::hideEvent(event);
}
