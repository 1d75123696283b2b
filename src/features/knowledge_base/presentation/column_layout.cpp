/*
 * Turns column ratios into pixel widths and gutter positions, and a divider's drag back into
 * ratios. The free functions keep no state. ColumnDividerDrag does: start takes the ratios, each
 * move feeds dragDivider its own last result, and end hands out the ratios and goes idle.
 */
#include "features/knowledge_base/presentation/column_layout.h"

#include <algorithm>
#include <cmath>

namespace quelta {

namespace column_layout {

qint64 weight(double ratio) {
  // Written as a negation so that NaN, which fails the comparison, lands here too.
  if (!(ratio > 0))
    return 1;
  const double scaled = std::round(ratio * 1000.0);
  // Infinity and huge ratios stop here, before a cast to qint64 that could not hold them.
  if (!(scaled < double(kMaxWeight)))
    return kMaxWeight;
  return std::max<qint64>(1, qint64(scaled));
}

QList<double> widths(const QList<double>& ratios, double width) {
  QList<double> out;
  if (ratios.isEmpty())
    return out;
  double sum = 0;
  for (double r : ratios)
    sum += double(weight(r));
  // Ratios 1 and 3 in a width of 424 share 424 - 24 = 400, giving 100 and 300.
  const double shared = std::max(0.0, width - kGutter * double(ratios.size() - 1));
  for (double r : ratios)
    out.append(double(weight(r)) * shared / sum);
  return out;
}

double dividerLeft(const QList<double>& widths, int index) {
  double left = kGutter * index;
  for (int i = 0; i <= index && i < widths.size(); ++i)
    left += widths[i];
  return left;
}

QList<double> dragDivider(const QList<double>& ratios, int index, double dx, double width) {
  if (index < 0 || index > ratios.size() - 2)
    return ratios;
  const double a = ratios[index];
  const double b = ratios[index + 1];
  const double sum = a + b;
  // Below this sum the bounds given to std::clamp would cross, which it does not allow.
  if (sum - kMinRatio < kMinRatio)
    return ratios;
  // With 3 columns in a width of 900, a dx of 30 moves 30 / 900 * 3 = 0.1 of ratio.
  const double movement = width > 0 ? dx / width * double(ratios.size()) : 0.0;
  QList<double> out = ratios;
  out[index] = std::clamp(a + movement, kMinRatio, sum - kMinRatio);
  out[index + 1] = sum - out[index];
  return out;
}

}  // namespace column_layout

void ColumnDividerDrag::start(const QList<double>& ratios, int index) {
  startRatios_ = ratios;
  current_ = ratios;
  index_ = (index >= 0 && index < ratios.size() - 1) ? index : -1;
}

// dx is the step since the previous move, not since the start, because it is added to current_.
const QList<double>& ColumnDividerDrag::move(double dx, double width) {
  if (index_ >= 0)
    current_ = column_layout::dragDivider(current_, index_, dx, width);
  return current_;
}

std::optional<QList<double>> ColumnDividerDrag::end() {
  const bool ran = index_ >= 0;
  index_ = -1;
  if (!ran || current_ == startRatios_)
    return std::nullopt;
  return current_;
}

}  // namespace quelta
