#include "link/io/chartpainter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>

#include "numtext/numtext.h"
#include "platform/text.h"

namespace Link {

namespace {

    constexpr double shortestAxisEnd = 10; // km
    constexpr double longestAxisEnd = 1e6; // km
    constexpr double axisStart = 0.1; // km
    // A level axis longer than this shows a note instead of a line no one could read.
    constexpr double longestLevelSpan = 1e5; // dB

    // Lines fall on whole device pixels: a line of odd width in device pixels is centred on a
    // pixel, one of even width on a pixel's edge.
    class PixelGrid
    {
    public:
        explicit PixelGrid(const QPainter &painter)
            : m_toDevice(painter.deviceTransform())
        {
            m_scale = std::max<qreal>(std::fabs(m_toDevice.m22()), 1e-6);
            m_lineWidth = std::max(1, qRound(m_scale));
        }

        int lineWidth(int thickness = 1) const { return m_lineWidth * thickness; }

        qreal x(qreal logical, int thickness = 1) const
        {
            return snap(logical, m_toDevice.m11(), m_toDevice.dx(), thickness);
        }
        qreal y(qreal logical, int thickness = 1) const
        {
            return snap(logical, m_toDevice.m22(), m_toDevice.dy(), thickness);
        }

        QPen pen(QRgb colour, int thickness = 1, Qt::PenStyle style = Qt::SolidLine) const
        {
            QPen pen(QColor(colour), lineWidth(thickness), style, Qt::FlatCap);
            pen.setCosmetic(true);
            return pen;
        }

    private:
        qreal snap(qreal logical, qreal scale, qreal offset, int thickness) const
        {
            if (scale == 0)
                return logical;
            const qreal device = logical * scale + offset;
            const qreal snapped =
                lineWidth(thickness) % 2 == 1 ? std::floor(device) + 0.5 : std::round(device);
            return (snapped - offset) / scale;
        }

        QTransform m_toDevice;
        qreal m_scale = 1;
        int m_lineWidth = 1;
    };

    QString text(const std::string &utf8)
    {
        return Platform::fromStd(utf8);
    }

    // A decade's label: "0.1", "1", "10", "1000".
    QString decadeLabel(int exponent)
    {
        if (exponent >= 0)
            return QStringLiteral("1") + QString(exponent, QLatin1Char('0'));
        return QStringLiteral("0.") + QString(-exponent - 1, QLatin1Char('0'))
            + QStringLiteral("1");
    }

    // 1, 2 or 5 times a power of ten, the first that splits the span into at most `parts`.
    double niceStep(double span, int parts)
    {
        const double rough = span / parts;
        const double power = std::pow(10.0, std::floor(std::log10(rough)));
        for (const double factor : { 1.0, 2.0, 5.0, 10.0 }) {
            if (factor * power >= rough)
                return factor * power;
        }
        return 10 * power;
    }

} // namespace

ChartSpan chartSpan(const LinkAnalysis &analysis)
{
    ChartSpan span;
    const double d = analysis.distanceKm;
    span.fromKm = d > 0 && d < axisStart ? std::pow(10.0, std::floor(std::log10(d))) : axisStart;
    const OptionalFigure &longest = analysis.reach.back().reachKm;
    span.toKm = std::clamp(longest ? *longest : longestAxisEnd, shortestAxisEnd, longestAxisEnd);
    // The distance typed stays on the chart.
    if (d * 1.25 > span.toKm && std::isfinite(d * 1.25))
        span.toKm = d * 1.25;
    return span;
}

void drawLevelChart(QPainter &painter, const QRectF &area, const LinkAnalysis &analysis)
{
    painter.save();
    painter.setClipRect(area);
    painter.fillRect(area, QColor(ChartColours::background));
    const PixelGrid grid(painter);
    const QFontMetricsF metrics(painter.font(), painter.device());
    const qreal lineHeight = metrics.height();

    const ChartSpan span = chartSpan(analysis);
    // A level out of a double's range is not a number, which the check below turns away.
    const auto levelAt = [&analysis](double km) {
        return weakerLevelAt(analysis, km).value_or(std::numeric_limits<double>::quiet_NaN());
    };
    const double startLevel = levelAt(span.fromKm);
    const double endLevel = levelAt(span.toKm);
    const double highestSensitivity = -sensitivityChoices.front().sensitivity;
    const double lowestSensitivity = -sensitivityChoices.back().sensitivity;
    double top = std::max(startLevel, highestSensitivity + 5);
    double bottom = std::min(endLevel - fadeMarginDb, lowestSensitivity - 5);
    if (!std::isfinite(top) || !std::isfinite(bottom) || top - bottom > longestLevelSpan) {
        painter.setPen(QColor(ChartColours::axis));
        painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap,
            QStringLiteral("Nível fora de escala: o gráfico não o alcança."));
        painter.restore();
        return;
    }
    const double step = niceStep(top - bottom, 6);
    top = std::ceil(top / step) * step;
    bottom = std::floor(bottom / step) * step;

    qreal labelWidth = metrics.horizontalAdvance(QStringLiteral("dBm"));
    for (double v = bottom; v <= top + step / 2; v += step)
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(QString::number(v, 'f', 0)));
    const QRectF plot(QPointF(area.left() + labelWidth + 8, area.top() + lineHeight + 4),
        QPointF(area.right() - 10, area.bottom() - lineHeight - 6));
    if (plot.width() < 20 || plot.height() < 20) {
        painter.restore();
        return;
    }
    const double logFrom = std::log10(span.fromKm);
    const double logSpan = std::log10(span.toKm) - logFrom;
    const auto xOf = [&](double km) {
        return plot.left() + (std::log10(km) - logFrom) / logSpan * plot.width();
    };
    const auto yOf = [&](double level) {
        return plot.top() + (top - level) / (top - bottom) * plot.height();
    };

    // Grid: the decades and the level steps.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(grid.pen(ChartColours::grid));
    const int firstDecade = static_cast<int>(std::ceil(logFrom - 1e-9));
    const int lastDecade = static_cast<int>(std::floor(logFrom + logSpan + 1e-9));
    const int decadeStride = std::max(1, (lastDecade - firstDecade + 8) / 8);
    for (int e = firstDecade; e <= lastDecade; ++e) {
        const qreal x = grid.x(xOf(std::pow(10.0, e)));
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }
    for (double v = bottom + step; v < top - step / 2; v += step) {
        const qreal y = grid.y(yOf(v));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }

    // The fade zone: from the level down to 10 dB under it. A sensitivity line inside it is
    // reached with less than 10 dB to spare.
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.save();
    painter.setClipRect(plot, Qt::IntersectClip);
    const QPolygonF zone { QPointF(xOf(span.fromKm), yOf(startLevel)),
        QPointF(xOf(span.toKm), yOf(endLevel)),
        QPointF(xOf(span.toKm), yOf(endLevel - fadeMarginDb)),
        QPointF(xOf(span.fromKm), yOf(startLevel - fadeMarginDb)) };
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(ChartColours::fadeZone));
    painter.drawPolygon(zone);
    painter.restore();

    // The sensitivities, labelled at the left where the level runs high, in two columns so that
    // close lines keep their labels apart.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const auto sensitivityLabel = [](const SensitivityChoice &c) {
        return QStringLiteral("-%1 dBm, %2")
            .arg(c.sensitivity)
            .arg(text(std::string(c.rateCaption)));
    };
    qreal firstColumnWidth = 0;
    for (std::size_t i = 0; i < sensitivityChoices.size(); i += 2)
        firstColumnWidth = std::max(
            firstColumnWidth, metrics.horizontalAdvance(sensitivityLabel(sensitivityChoices[i])));
    std::vector<QRectF> labelled;
    for (std::size_t i = 0; i < sensitivityChoices.size(); ++i) {
        const SensitivityChoice &c = sensitivityChoices[i];
        const qreal y = grid.y(yOf(-c.sensitivity));
        painter.setPen(grid.pen(ChartColours::sensitivity));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        const qreal x = plot.left() + 4 + (i % 2 == 0 ? 0 : firstColumnWidth + 12);
        // The first column reads above its lines, the second under them; on a small chart a
        // label that would cover another is left out (the description and the larger chart
        // name every line).
        const qreal baseline = i % 2 == 0 ? y - metrics.descent() - 1 : y + metrics.ascent() + 1;
        const QString label = sensitivityLabel(c);
        const QRectF box(x, baseline - metrics.ascent(), metrics.horizontalAdvance(label),
            metrics.ascent() + metrics.descent());
        // The neighbouring line on the label's side, if any, must leave it room.
        const std::size_t neighbour = i % 2 == 0 ? i - 1 : i + 1;
        const bool crowded = neighbour < sensitivityChoices.size()
            && std::fabs(yOf(-sensitivityChoices[neighbour].sensitivity) - yOf(-c.sensitivity))
                < box.height() + 2;
        if (crowded || std::any_of(labelled.begin(), labelled.end(), [&box](const QRectF &other) {
                return other.intersects(box);
            }))
            continue;
        labelled.push_back(box);
        painter.drawText(QPointF(x, baseline), label);
    }

    // The distance typed.
    const qreal distanceX = grid.x(xOf(analysis.distanceKm));
    painter.setPen(grid.pen(ChartColours::distance, 1, Qt::DashLine));
    painter.drawLine(QPointF(distanceX, plot.top()), QPointF(distanceX, plot.bottom()));
    const QString distanceLabel =
        text(NumText::str(analysis.distanceKm, 3, 2)) + QStringLiteral(" km");
    const qreal distanceWidth = metrics.horizontalAdvance(distanceLabel);
    const qreal labelX = distanceX + 4 + distanceWidth < plot.right()
        ? distanceX + 4
        : distanceX - 4 - distanceWidth;
    painter.setPen(QColor(ChartColours::distance));
    painter.drawText(QPointF(labelX, plot.bottom() - metrics.descent() - 2), distanceLabel);

    // The level.
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.save();
    painter.setClipRect(plot, Qt::IntersectClip);
    painter.setPen(grid.pen(ChartColours::level, 2));
    painter.drawLine(
        QPointF(xOf(span.fromKm), yOf(startLevel)), QPointF(xOf(span.toKm), yOf(endLevel)));
    painter.setBrush(QColor(ChartColours::level));
    const qreal dot = 3;
    painter.drawEllipse(QPointF(xOf(analysis.distanceKm), yOf(analysis.weakerLevelDbm)), dot, dot);
    painter.restore();

    // The legend, top right, where the level has fallen away.
    const QString levelLegend = QStringLiteral("nível da direção mais fraca");
    const QString zoneLegend = QStringLiteral("10 dB de folga");
    const qreal swatch = lineHeight;
    const qreal legendWidth = swatch + 6
        + std::max(metrics.horizontalAdvance(levelLegend), metrics.horizontalAdvance(zoneLegend));
    const QPointF legend(plot.right() - legendWidth - 6, plot.top() + 4);
    // The level falls from left to right: the legend is drawn only where it stays clear of it.
    const bool legendClear =
        yOf(levelAt(std::pow(10.0, logFrom + (legend.x() - plot.left()) / plot.width() * logSpan)))
        > legend.y() + 2 * lineHeight + 4;
    if (legendClear) {
        painter.setPen(grid.pen(ChartColours::level, 2));
        painter.drawLine(QPointF(legend.x(), grid.y(legend.y() + swatch / 2, 2)),
            QPointF(legend.x() + swatch, grid.y(legend.y() + swatch / 2, 2)));
        painter.fillRect(QRectF(legend.x(), legend.y() + lineHeight + 2, swatch, swatch - 2),
            QColor(ChartColours::fadeZone));
        painter.setPen(QColor(ChartColours::axis));
        painter.drawText(
            QPointF(legend.x() + swatch + 6, legend.y() + metrics.ascent()), levelLegend);
        painter.drawText(
            QPointF(legend.x() + swatch + 6, legend.y() + lineHeight + 2 + metrics.ascent()),
            zoneLegend);
    }

    // Frame and axis labels.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(grid.pen(ChartColours::axis));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(QPointF(grid.x(plot.left()), grid.y(plot.top())),
        QPointF(grid.x(plot.right()), grid.y(plot.bottom()))));
    painter.setPen(QColor(ChartColours::axis));
    for (double v = bottom; v <= top + step / 2; v += step) {
        const QString label = QString::number(v, 'f', 0);
        const QRectF box(area.left(), yOf(v) - lineHeight / 2, labelWidth + 4, lineHeight);
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, label);
    }
    painter.drawText(QRectF(area.left(), area.top(), labelWidth + 4, lineHeight),
        Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("dBm"));
    for (int e = firstDecade; e <= lastDecade; e += decadeStride) {
        const QString label = decadeLabel(e);
        const qreal width = metrics.horizontalAdvance(label);
        painter.drawText(
            QPointF(xOf(std::pow(10.0, e)) - width / 2, plot.bottom() + 4 + metrics.ascent()),
            label);
    }
    const QString unit = QStringLiteral("km");
    painter.drawText(QPointF(plot.right() - metrics.horizontalAdvance(unit),
                         plot.bottom() + 4 + metrics.ascent()),
        unit);
    painter.restore();
}

} // namespace Link
