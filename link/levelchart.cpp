#include "link/levelchart.h"

#include "link/model/analysistext.h"
#include "link/paper/chartpainter.h"
#include "platform/text.h"

TLevelChart::TLevelChart(QWidget *parent)
    : TChartView(parent)
{
    setAccessibleName(QStringLiteral("Gráfico do nível recebido pela distância"));
    setAnalysis(std::nullopt, m_separator);
}

void TLevelChart::setAnalysis(const std::optional<Link::LinkAnalysis> &analysis, char separator,
    const Link::Receiver &receiver)
{
    m_analysis = analysis;
    m_separator = separator;
    m_receiver = receiver;
    setAccessibleDescription(analysis
            ? Platform::fromStd(Link::chartDescription(*analysis, m_separator, m_receiver))
            : QStringLiteral("Sem gráfico: calcule o enlace."));
    update();
}

bool TLevelChart::drawChart(QPainter &painter, const QRectF &area) const
{
    if (!m_analysis)
        return false;
    Link::drawLevelChart(painter, area, *m_analysis, m_separator, m_receiver);
    return true;
}
