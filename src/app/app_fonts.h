#pragma once

#include <QString>

namespace quelta {

// Loads the bundled fonts (Inter and the icon fonts) and makes Inter the application font. Returns the
// family it set, or an empty text when Inter could not be loaded (the system font stays then).
QString loadBundledFonts();

}  // namespace quelta
