#pragma once

// The controls of one station of the link calculator, in one table: its ten inputs and the eight
// cells of its report column. The window reads a station's inputs, enters a file's inputs as a
// user would, writes its report column and names its cells for a screen reader through here, so
// the controls are listed once for station A and once for B.

#include <array>

#include <QString>

#include "link/model/linkbudget.h"
#include "link/model/linkinputs.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace Platform {
class TComboBox;
}

namespace Link {

struct StationControls
{
    QString name; // "Estação A"
    QLineEdit *power;
    QCheckBox *milliwatts;
    QCheckBox *dbm;
    QLineEdit *antennaGain;
    Platform::TComboBox *cableModel;
    QLineEdit *ownAttenuation;
    QLineEdit *cableLength;
    QCheckBox *sparkGapYes;
    QCheckBox *sparkGapNo;
    QLineEdit *connectors;
    // Power, gain, cable length, then the losses: cable, spark gap, pigtail, connectors, total.
    std::array<QLabel *, 8> report;
};

StationInput readStation(const StationControls &station);

// In the order the input chain opens the station's controls, each through its own change or click
// handler, as a user types and ticks; a box that already holds its text is left alone.
void enterStation(const StationControls &station, const StationInput &input);

void writeReportColumn(const StationControls &station, const StationCells &cells);

// Each report cell keeps to its place and is named after its station and row.
void makeReportCells(const StationControls &station);

} // namespace Link
