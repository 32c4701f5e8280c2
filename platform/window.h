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

} // namespace Platform
