#pragma once

// The chart of the analysis page as a widget: it draws with Link::drawLevelChart
// (link/io/chartpainter.h), takes the focus, is a chart to a screen reader with the same figures in
// words as its description, and asks for its larger window (opened()) on a click, Return or the
// reader's press action.

#include <optional>

#include <QWidget>

#include "link/model/linkanalysis.h"

class TLevelChart final : public QWidget
{
    Q_OBJECT

public:
    explicit TLevelChart(QWidget *parent = nullptr);

    void setAnalysis(const std::optional<Link::LinkAnalysis> &analysis);
    // What a click, Return or a screen reader's press does: asks for the larger chart.
    void open();

    QSize sizeHint() const override;

Q_SIGNALS:
    void opened();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::optional<Link::LinkAnalysis> m_analysis;
};
