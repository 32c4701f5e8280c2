#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Everything a user sees of a window's named controls, one sorted line each: its name, enabled or
// not, shown within the window or hidden, and its text, tick, label or gauge ("Edit1 enabled shown
// '5'"). Two windows in the same state give the same lines.
QStringList stateOf(const QWidget *window);

// The lines of `actual` that `expected` lacks ("+ ..."), then the other way round ("- ...").
QStringList differences(const QStringList &actual, const QStringList &expected);
