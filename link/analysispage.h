#pragma once

// The link calculator's second page, "Análise": beside the report, each direction's level and
// margins, the power each antenna radiates, the clearance the path needs at mid-path, how far each
// rate reaches, the chart of the level against distance, and under it how reliable the link is
// with each station's receiver over a year (link/reliabilitypanel.h). TForm5 hands it the analysis
// of each "Calcular" that reaches its end (showAnalysis) and sends it back to its one-line hint
// whenever the sensitivity choices are disabled (showHint); it reads no control of the window. Its
// controls are built when it is first shown, so the window's start does not wait for them; until
// then it only keeps the figures. The chart opens larger in a window of its own on a click or
// Return. The row of buttons at the page's bottom (buttonRow) is where commands on these figures
// go; they reach the figures through analysis() and draw the chart with Link::drawLevelChart.

#include <array>
#include <memory>
#include <optional>

#include <QWidget>

#include "link/model/linkanalysis.h"

class QDialog;
class QLabel;
class QHBoxLayout;
class TReliabilityPanel;

namespace Platform {
struct Services;
}

namespace Ui {
class TAnalysisPage;
}

class TAnalysisPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TAnalysisPage)

public:
    explicit TAnalysisPage(QWidget *parent = nullptr);
    ~TAnalysisPage() override;

    void showAnalysis(const Link::LinkAnalysis &analysis);
    void showHint();
    // The last "Calcular" stopped: no figures, and the hint says why.
    void showStopped(const QString &reason);

    void setServices(const Platform::Services &services);
    // The receivers and the year's figures, under the chart; it keeps its inputs from the start.
    TReliabilityPanel *reliability() const { return m_reliability; }

    // The figures the page shows; none while it shows its hint.
    const std::optional<Link::LinkAnalysis> &analysis() const { return m_analysis; }

    // The row at the page's bottom for its commands; the controls are built first if need be.
    QHBoxLayout *buttonRow();

    void setVisible(bool visible) override;

    // The chart in a window of its own, larger; it follows the page's figures and closes with the
    // page's hint or when the page is hidden. Built at its first opening, then kept.
    void openChart();
    QDialog *chartWindow() const { return m_chartWindow; }

protected:
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void nameCells();
    void fill();
    void showChart();
    void fitFigures();
    std::array<QLabel *, 4> marginsAtB() const;
    std::array<QLabel *, 4> marginsAtA() const;
    std::array<std::array<QLabel *, 4>, 4> reachRows() const;

    std::unique_ptr<Ui::TAnalysisPage> ui;
    std::optional<Link::LinkAnalysis> m_analysis;
    std::optional<QString> m_stopped;
    QDialog *m_chartWindow = nullptr; // a child of the page
    TReliabilityPanel *m_reliability; // a child of the page
};
