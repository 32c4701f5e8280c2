#pragma once

#include <array>

#include <QColor>
#include <QWidget>

namespace Platform {

struct NamedColour
{
    QRgb rgb;
    const char *name; // in Portuguese
};

// The toolkit's named colours the program paints with: the gauge's four bands, black and white.
// A gauge names its fill colour after this table.
namespace Colours {
    inline constexpr NamedColour red { qRgb(255, 0, 0), "vermelho" };
    inline constexpr NamedColour yellow { qRgb(255, 255, 0), "amarelo" };
    inline constexpr NamedColour green { qRgb(0, 128, 0), "verde" };
    inline constexpr NamedColour purple { qRgb(128, 0, 128), "roxo" };
    inline constexpr NamedColour black { qRgb(0, 0, 0), "preto" };
    inline constexpr NamedColour white { qRgb(255, 255, 255), "branco" };
    inline constexpr std::array<NamedColour, 6> all { red, yellow, green, purple, black, white };
} // namespace Colours

} // namespace Platform

// A vertical bar gauge: filled from the bottom in its fill colour in proportion to its progress,
// which it keeps within its minimum and maximum, over its background colour (the palette's button
// face unless set), inside a one-pixel frame. It draws on whole device pixels at any scale. Screen
// readers see a progress bar whose value is the progress and whose description names the fill
// colour in Portuguese.
class TGauge final : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(int progress READ progress WRITE setProgress)
    Q_PROPERTY(QColor foreColor READ foreColor WRITE setForeColor)
    Q_PROPERTY(QColor backColor READ backColor WRITE setBackColor)

public:
    explicit TGauge(QWidget *parent = nullptr);

    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    int progress() const { return m_progress; }
    QColor foreColor() const { return m_foreColor; }
    QColor backColor() const { return m_backColor; }

    // A bound that passes the other one moves it along, as the progress is moved within them.
    void setMinimum(int minimum);
    void setMaximum(int maximum);
    void setProgress(int progress);
    void setForeColor(const QColor &colour);
    void setBackColor(const QColor &colour);

    // The fill colour in words ("verde"), as the accessible description gives it.
    QString colourName() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setProgressWithinRange(int progress);

    int m_minimum = 0;
    int m_maximum = 100;
    int m_progress = 0;
    QColor m_foreColor { Qt::black };
    QColor m_backColor;
};
