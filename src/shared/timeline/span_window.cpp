/*
 * Keeps spans sorted by left edge and remembers the greatest width, so two binary searches find a
 * window's run.
 */
#include "shared/timeline/span_window.h"

#include <algorithm>

namespace quelta {

void SpanWindow::setSpans(std::vector<Span> spans) {
  std::stable_sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.x < b.x; });
  widest_ = 0;
  for (const Span& s : spans)
    widest_ = std::max(widest_, s.width);
  spans_ = std::move(spans);
}

SpanWindow::Run SpanWindow::runFor(double left, double right) const {
  if (right <= left)
    return {};
  auto byX = [](const Span& s, double x) { return s.x < x; };
  // A span starting before this point ends before left: with widest_ 100 and left 500, the search
  // begins at x 400.
  const auto first = std::lower_bound(spans_.begin(), spans_.end(), left - widest_, byX);
  const auto last = std::lower_bound(first, spans_.end(), right, byX);
  return {static_cast<int>(first - spans_.begin()), static_cast<int>(last - spans_.begin())};
}

}  // namespace quelta
