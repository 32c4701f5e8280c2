#pragma once

// The link calculator's second page, "Análise": beside the report, each direction's level and
// margins, the power each antenna radiates, the clearance the path needs at mid-path, how far each
// rate reaches, the chart of the level against distance, and under it how reliable the link is
// with each station's receiver over a year (link/reliabilitypanel.h). TForm5 hands it the analysis
// of each "Calcular" that reaches its end (showAnalysis), written with that computation's
// separator, tells it at each change of an input whether the inputs are still the computation's
// (showChanged: the figures and the choices stay, marked as the last computation's), and sends it
// back to its one-line hint when there is no computation to show (showHint, showStopped); it reads
// no control of the window. Its controls are built when it is first shown, so the window's start
// does not wait for them; until then it only keeps the figures. The chart opens larger in a window
// of its own on a click or Return. The row of buttons at the page's bottom (buttonRow) is where
// commands on these figures go; they reach the figures through analysis() and draw the chart with
// Link::drawLevelChart.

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

    // The figures of a computation, written with its separator.
    void showAnalysis(const Link::LinkAnalysis &analysis, char separator);
    // Whether the inputs have changed since the computation shown: the figures and the choices
    // stay, under a line that says they are the last computation's.
    void showChanged(bool changed);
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
    // Tab's order on the page, from the pages' tab: the figures, the chart, the year's choices
    // and tables, then the buttons of the row, as they stand; again after the row changes.
    void orderTabStops();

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
    QString noticeText() const;
    std::array<QLabel *, 4> marginsAtB() const;
    std::array<QLabel *, 4> marginsAtA() const;
    std::array<std::array<QLabel *, 4>, 4> reachRows() const;

    std::unique_ptr<Ui::TAnalysisPage> ui;
    std::optional<Link::LinkAnalysis> m_analysis;
    char m_separator = ',';
    bool m_changed = false;
    std::optional<QString> m_stopped;
    QDialog *m_chartWindow = nullptr; // a child of the page
    TReliabilityPanel *m_reliability; // a child of the page
};
