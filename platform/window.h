#pragma once

class QWidget;

namespace Platform {

enum class CloseBox { Hidden, Shown };

// A window of fixed size whose title bar offers no system menu and no minimise or maximise box;
// the close box only where asked for.
void makeFixedToolWindow(QWidget *window, CloseBox closeBox);

// Puts a top-level window, frame and all, in the middle of its screen's available area. Before
// its first showing its frame is taken to be that of the visible window owning it, if any.
void centreOnScreen(QWidget *window);

// Whether a control lies wholly under an opaque panel (one that fills its background) that is
// shown and stacked above it or above one of its ancestors in the same window: the user cannot
// see it, so the keyboard focus passes over it.
bool isCovered(const QWidget *control);

} // namespace Platform
