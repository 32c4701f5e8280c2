#pragma once

// The chart of the "Perfil" page as a widget (link/chartview.h): it draws with
// Link::drawProfileChart (link/paper/profilechart.h), and a screen reader hears the verdict and the
// worst point as its description.

#include <optional>

#include <QString>

#include "link/chartview.h"
#include "link/ground/profile.h"
#include "link/paper/profilechart.h"

class TProfileChart final : public TChartView
{
    Q_OBJECT

public:
    explicit TProfileChart(QWidget *parent = nullptr);

    // The profile with its figures written with `separator`, and the verdict and worst point in
    // words for a screen reader.
    void setProfile(const std::optional<Link::ProfileResult> &profile, char separator,
        const QString &description);
    // The page's chart names the ground, the zone and the line of sight; the larger one every mark.
    void setLegend(Link::ProfileLegend legend);
    char separator() const { return m_separator; }

protected:
    bool drawChart(QPainter &painter, const QRectF &area) const override;

private:
    std::optional<Link::ProfileResult> m_profile;
    char m_separator = ',';
    Link::ProfileLegend m_legend = Link::ProfileLegend::Short;
};
