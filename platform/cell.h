#pragma once

// Report cells: labels that keep to their place. A text too long for its cell is drawn elided
// ("…") instead of running over its neighbours; the whole text stays the label's text, is its
// tooltip and, after the cell's caption, its accessible name ("Estação A, potência (DBm): 20.00").

class QLabel;
class QString;

namespace Platform {

// Makes a label a cell whose caption tells a screen reader what it holds.
void makeCell(QLabel *label, const QString &caption);

// Writes a cell's text, its tooltip and its accessible name.
void setCellText(QLabel *label, const QString &text);

} // namespace Platform
