#include "link/profilechart.h"

#include "link/paper/profilechart.h"

TProfileChart::TProfileChart(QWidget *parent)
    : TChartView(parent)
{
    setAccessibleName(QStringLiteral("Gráfico do perfil do terreno"));
    setProfile(std::nullopt, {});
}

void TProfileChart::setProfile(
    const std::optional<Link::ProfileResult> &profile, const QString &description)
{
    m_profile = profile;
    setAccessibleDescription(
        profile ? description : QStringLiteral("Sem perfil: trace o perfil do terreno."));
    update();
}

bool TProfileChart::drawChart(QPainter &painter, const QRectF &area) const
{
    if (!m_profile)
        return false;
    Link::drawProfileChart(painter, area, *m_profile);
    return true;
}
