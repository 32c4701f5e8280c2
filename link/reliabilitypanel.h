#pragma once

// The analysis page's "how reliable": a receiver for each station, each rating what its station
// receives, and the year's ground and weather (terrain, climate, polarization, the rain rate by
// ITU zone or typed); for each direction, every rate of the receiver at its end with its margin,
// its reach in free space, how much of the year the link holds at it and what takes it down
// (link/model/availability.h), and the fastest rate with no margin, with 10 dB and held 99.99 % of
// the year. The figures follow the last complete "Calcular" (showAnalysis) and are worked out
// again at once when a choice changes; they change nothing of the report. "Personalizado…" opens
// a TReceiverDialog; the receivers typed there are kept in the machine's settings (key
// "receptores", the JSON of link/format/receiverformat.h) and offered on every link; a link's own
// receiver that has the name of one offered but other rates is offered beside it under a name of
// its own. Every name is shown as plain text, never as markup. The panel
// keeps its inputs while its controls are not built (they are built with the page), so a link
// opened before the page is shown keeps them.

#include <memory>
#include <optional>
#include <vector>

#include <QWidget>

#include "link/model/availability.h"
#include "link/model/availabilitytext.h"
#include "link/model/linkanalysis.h"
#include "link/model/reliability.h"
#include "platform/services.h"

class QComboBox;
class QTableWidget;
class TReceiverDialog;

namespace Ui {
class TReliabilityPanel;
}

class TReliabilityPanel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TReliabilityPanel)

public:
    explicit TReliabilityPanel(QWidget *parent = nullptr);
    ~TReliabilityPanel() override;

    void setServices(const Platform::Services &services);

    // The inputs as the link file keeps them, with the custom receivers the stations use.
    Link::ReliabilityInputs inputs() const;
    // A link's inputs; its custom receivers join those offered while the program runs.
    void setInputs(const Link::ReliabilityInputs &inputs);

    // The analysis of a computation, whose figures are written with its separator.
    void showAnalysis(const std::optional<Link::LinkAnalysis> &analysis, char separator);

    // The figures of the last computation with the inputs as they are; none before a computation.
    // With a rain rate that cannot be read, the rain and the availability have no value.
    std::optional<Link::LinkAvailability> availability() const;
    // The same for the analysis of a computation kept (the printed page's).
    Link::LinkAvailability availabilityOf(const Link::LinkAnalysis &analysis) const;
    // Why the rain rate cannot be read, or empty.
    QString rainError() const;

    // The receiver at a station ('A' or 'B').
    const Link::Receiver &receiverAt(char station) const;

    // The controls Tab reaches, in order: the choices, the rain rate, then the two tables (each
    // one stop: the arrows move inside it). The controls are built first if need be.
    std::vector<QWidget *> tabStops();

    // The dialog of "Personalizado…", once opened.
    TReceiverDialog *receiverDialog() const { return m_dialog; }

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent *event) override;

Q_SIGNALS:
    // A choice changed the figures.
    void changed();

private:
    void build();
    void fillChoices();
    void showInputs();
    void ReceiverChange(char station, int index);
    void TerrainChange(int index);
    void ClimateChange(int index);
    void PolarizationChange(int index);
    void RainZoneChange(int index);
    void RainRateChange(const QString &text);
    void chooseCustom(char station);
    void keepCustom(char station);
    bool keepUnreadable(const QString &text);
    void loadSavedReceivers();
    void refresh();
    void fillDirection(QTableWidget *table, const Link::AvailabilityTable &t);
    static void fitTable(QTableWidget *table);
    QComboBox *receiverBox(char station) const;
    char separator() const;

    std::unique_ptr<Ui::TReliabilityPanel> ui;
    Platform::Services m_services;
    Link::ReliabilityInputs m_inputs;
    std::vector<Link::Receiver> m_custom; // offered besides the standard ones
    bool m_savedLoaded = false;
    std::optional<Link::LinkAnalysis> m_analysis;
    // The computation's separator, which its figures are written with; what is typed is read
    // with the desktop's (separator()).
    char m_separator = ',';
    TReceiverDialog *m_dialog = nullptr; // a child of the panel
    char m_dialogStation = 'B';
};
