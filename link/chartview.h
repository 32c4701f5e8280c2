#pragma once

// A chart as a widget: it takes the focus, is a chart to a screen reader with its figures in words
// as its description, and asks for its larger window (opened()) on a click, Return or the reader's
// press action. A chart of the link calculator derives from it and draws itself (drawChart); with
// nothing to draw it shows the window's colour.

#include <QString>
#include <QWidget>

class QDialog;
class QPainter;
class QRectF;

class TChartView : public QWidget
{
    Q_OBJECT

public:
    explicit TChartView(QWidget *parent = nullptr);

    // What a click, Return or a screen reader's press does: asks for the larger chart.
    void open();

    QSize sizeHint() const override;

Q_SIGNALS:
    void opened();

protected:
    // Draws the chart in `area`; false when there is nothing to draw.
    virtual bool drawChart(QPainter &painter, const QRectF &area) const = 0;

    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

// A window of its own, a child of `owner`, holding `chart` larger (it takes the chart over) under
// the title in bold and, when there is one, a caption (the verdict, or that the inputs changed):
// the chart there names itself "LargeChart" and opens nothing more.
QDialog *largerChartWindow(
    QWidget *owner, const QString &title, TChartView *chart, const QString &caption = {});
// The caption of such a window; an empty one is hidden.
void setChartCaption(QDialog *window, const QString &caption);
