#pragma once

#include <QStringList>

class QWidget;

// The captions of a window's own labels and buttons (not those of the windows it owns) that their
// controls are too narrow to show whole in the fonts in use, each as "Name: text". Blanks at the
// end of a caption are not counted: nobody sees them cut.
QStringList clippedCaptions(const QWidget *window);
