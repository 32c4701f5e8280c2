#pragma once

// The chart of the "Perfil" page as a widget (link/chartview.h): it draws with
// Link::drawProfileChart (link/paper/profilechart.h), and a screen reader hears the verdict and the
// worst point as its description.

#include <optional>

#include <QString>

#include "link/chartview.h"
#include "link/ground/profile.h"

class TProfileChart final : public TChartView
{
    Q_OBJECT

public:
    explicit TProfileChart(QWidget *parent = nullptr);

    void setProfile(const std::optional<Link::ProfileResult> &profile, const QString &description);

protected:
    bool drawChart(QPainter &painter, const QRectF &area) const override;

private:
    std::optional<Link::ProfileResult> m_profile;
};
