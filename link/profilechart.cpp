#include "link/profilechart.h"

TProfileChart::TProfileChart(QWidget *parent)
    : TChartView(parent)
{
    setAccessibleName(QStringLiteral("Gráfico do perfil do terreno"));
    setProfile(std::nullopt, m_separator, {});
}

void TProfileChart::setProfile(
    const std::optional<Link::ProfileResult> &profile, char separator, const QString &description)
{
    m_profile = profile;
    m_separator = separator;
    setAccessibleDescription(
        profile ? description : QStringLiteral("Sem perfil: trace o perfil do terreno."));
    update();
}

void TProfileChart::setLegend(Link::ProfileLegend legend)
{
    m_legend = legend;
    update();
}

bool TProfileChart::drawChart(QPainter &painter, const QRectF &area) const
{
    if (!m_profile)
        return false;
    Link::drawProfileChart(painter, area, *m_profile, m_separator, m_legend);
    return true;
}
