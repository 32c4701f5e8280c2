#pragma once

namespace Platform {

// Lets the windows name the faces they were drawn with ("MS Sans Serif", "Times New Roman"):
// each resolves to the nearest installed face of the same kind. The program's default font is
// "MS Sans Serif" at 8 points (11 pixels at 96 dpi), the font of all its windows, so no other
// face is loaded for controls before their window's font reaches them.
void setUpFonts();

} // namespace Platform
