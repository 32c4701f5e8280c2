#pragma once

// The chart of the analysis page as a widget (link/chartview.h): it draws with
// Link::drawLevelChart (link/paper/chartpainter.h), and its description gives the same figures in
// words.

#include <optional>

#include "link/chartview.h"
#include "link/model/linkanalysis.h"
#include "link/model/receivers.h"

class TLevelChart final : public TChartView
{
    Q_OBJECT

public:
    explicit TLevelChart(QWidget *parent = nullptr);

    // The analysis drawn with the sensitivities of the receiver at the weaker direction's end, its
    // figures written with `separator`.
    void setAnalysis(const std::optional<Link::LinkAnalysis> &analysis, char separator,
        const Link::Receiver &receiver = Link::standardReceivers().front());

protected:
    bool drawChart(QPainter &painter, const QRectF &area) const override;

private:
    std::optional<Link::LinkAnalysis> m_analysis;
    Link::Receiver m_receiver;
    char m_separator = ',';
};
