#pragma once

class QWidget;

namespace Platform {

enum class CloseBox { Hidden, Shown };

// A window of fixed size whose title bar offers no system menu and no minimise or maximise box;
// the close box only where asked for.
void makeFixedToolWindow(QWidget *window, CloseBox closeBox);

// Puts a top-level window in the middle of its screen's available area.
void centreOnScreen(QWidget *window);

} // namespace Platform
