/*
 * Implements the vertical gauge widget and the interface screen readers see for it. Every change
 * of progress goes through setProgressWithinRange, which clamps the value to the bounds, repaints,
 * and announces the new value to assistive technology; a change of fill colour announces a new
 * description. The accessible interface reads the progress, the bounds and the colour name
 * straight from the widget, and it is created by a factory that the first gauge installs once for
 * the process. Painting works in device pixels, so the edges of the frame and the fill stay sharp
 * at fractional scales.
 */
#include "platform/gauge.h"

#include <algorithm>

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QPainter>

namespace {

class GaugeAccessible final : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit GaugeAccessible(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::ProgressBar)
    { }

    // The value interface is handed out for ValueInterface queries, since this object implements
    // it too; every other type goes to the base class.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Value:
            return QString::number(gauge()->progress());
        case QAccessible::Description:
            return gauge()->colourName();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QVariant currentValue() const override { return gauge()->progress(); }
    void setCurrentValue(const QVariant &) override { } // the program sets it, not the reader
    QVariant maximumValue() const override { return gauge()->maximum(); }
    QVariant minimumValue() const override { return gauge()->minimum(); }
    QVariant minimumStepSize() const override { return 1; }

private:
    TGauge *gauge() const { return static_cast<TGauge *>(widget()); }
};

// Qt asks the installed factories for each object that needs an accessible interface; this one
// answers only for TGauge widgets and returns null for anything else, so other objects are left to
// the rest of the factories.
QAccessibleInterface *gaugeAccessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("TGauge") && object && object->isWidgetType())
        return new GaugeAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

TGauge::TGauge(QWidget *parent)
    : QWidget(parent)
    , m_backColor(palette().color(QPalette::Button))
{
    // A function-local static is initialised once, so the factory is installed when the first
    // gauge is built and never again.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&gaugeAccessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled)
}

void TGauge::setMinimum(int minimum)
{
    m_minimum = minimum;
    // A minimum above the maximum pulls the maximum up to it: with bounds 0..100, setMinimum(150)
    // gives 150..150, and the progress is clamped to 150.
    m_maximum = std::max(m_maximum, minimum);
    setProgressWithinRange(m_progress);
    // The gauge repaints even when the progress stays the same, because the filled share depends
    // on the bounds.
    update();
}

void TGauge::setMaximum(int maximum)
{
    m_maximum = maximum;
    m_minimum = std::min(m_minimum, maximum);
    setProgressWithinRange(m_progress);
    update();
}

void TGauge::setProgress(int progress)
{
    setProgressWithinRange(progress);
}

void TGauge::setProgressWithinRange(int progress)
{
    const int kept = std::clamp(progress, m_minimum, m_maximum);
    // An equal value returns early, so setting the same progress causes no repaint and no
    // accessibility event.
    if (kept == m_progress)
        return;
    m_progress = kept;
    update();
    QAccessibleValueChangeEvent event(this, m_progress);
    QAccessible::updateAccessibility(&event);
}

void TGauge::setForeColor(const QColor &colour)
{
    if (colour == m_foreColor)
        return;
    m_foreColor = colour;
    update();
    QAccessibleEvent event(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

void TGauge::setBackColor(const QColor &colour)
{
    m_backColor = colour;
    update();
}

QString TGauge::colourName() const
{
    // QColor::rgb() and qRgb both give an opaque alpha, so the table match ignores the fill
    // colour's alpha; a colour with no entry falls back to its #rrggbb name.
    const QRgb rgb = m_foreColor.rgb();
    for (const Platform::NamedColour &named : Platform::Colours::all)
        if (named.rgb == rgb)
            return QString::fromLatin1(named.name);
    return m_foreColor.name();
}

QSize TGauge::sizeHint() const
{
    return { 24, 120 };
}

void TGauge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Draw in device pixels: the painter's scale (the screen's, or that of an image rendered
    // into) is undone and its origin moved to a whole pixel, so every rectangle below lies on
    // whole pixels and no edge is blended.
    const QTransform toDevice = painter.deviceTransform();
    // A non-positive scale, from a mirrored or degenerate transform, falls back to 1.
    const qreal scaleX = toDevice.m11() > 0 ? toDevice.m11() : 1;
    const qreal scaleY = toDevice.m22() > 0 ? toDevice.m22() : 1;
    const int left = qRound(toDevice.dx());
    const int top = qRound(toDevice.dy());
    // The width is the rounded right edge minus the rounded left edge, so neighbouring widgets
    // share their edges: with dx 10.4, a width of 24 and a scale of 1.5, left is 10, the right
    // edge is round(46.4) = 46, and deviceWidth is 36.
    const int deviceWidth = qRound(toDevice.dx() + width() * scaleX) - left;
    const int deviceHeight = qRound(toDevice.dy() + height() * scaleY) - top;
    // The world transform W makes W * toDevice a plain move to (left, top).
    painter.setWorldTransform(QTransform::fromTranslate(left, top) * toDevice.inverted());
    // The frame grows with the scale and is never thinner than one pixel: at a scale of 2.0 it is
    // 2 device pixels thick.
    const int frameX = std::max(1, qRound(scaleX));
    const int frameY = std::max(1, qRound(scaleY));

    painter.fillRect(QRect(0, 0, deviceWidth, deviceHeight), Qt::black);
    const QRect inside(frameX, frameY, deviceWidth - 2 * frameX, deviceHeight - 2 * frameY);
    // A gauge too small to hold its frame shows only the black fill.
    if (inside.isEmpty())
        return;
    painter.fillRect(inside, m_backColor);

    // The span is computed in long long, so bounds such as INT_MIN..INT_MAX do not overflow int.
    const long long span = static_cast<long long>(m_maximum) - m_minimum;
    if (span <= 0)
        return;
    const long long done = static_cast<long long>(m_progress) - m_minimum;
    // Rounds to the nearest pixel without floating point, as floor(h*done/span + 1/2): with an
    // inside height of 100, done 1 and span 3, this gives (200 + 3) / 6 = 33.
    const int filled = static_cast<int>((inside.height() * done * 2 + span) / (span * 2));
    // bottom()+1 is the first row below the inside, so the fill ends on the inside's last row and
    // grows upward from there.
    painter.fillRect(
        QRect(inside.left(), inside.bottom() + 1 - filled, inside.width(), filled), m_foreColor);
}
