#pragma once

namespace quelta {

// Stands for the shared day-columns header's measures until that header lands; the same formulas, so the
// grid's top inset does not move when it is swapped in.
namespace DayColumnsHeaderStandIn {

// The day number's circle: 26 px scaled by the text scale.
inline double circleSizeFor(double textScale) {
  return 26 * textScale;
}
// Weekday line (10 px at line height 1.3), 6 px above it, 2 px under it, then the circle.
inline double heightFor(double textScale) {
  return 1.3 * 10 * textScale + 6 + 2 + circleSizeFor(textScale);
}

}  // namespace DayColumnsHeaderStandIn

}  // namespace quelta
