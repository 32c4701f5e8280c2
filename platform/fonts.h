#pragma once

namespace Platform {

// Lets the windows name the faces they were drawn with ("MS Sans Serif", "Times New Roman"):
// each resolves to the nearest installed face of the same kind.
void registerFontSubstitutions();

} // namespace Platform
