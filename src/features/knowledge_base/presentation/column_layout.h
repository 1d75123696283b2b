#pragma once

#include <QList>

#include <optional>

namespace quelta {

// The column container's geometry: columns share the width left after the gutters by weight.
namespace column_layout {

inline constexpr double kGutter = 24.0;
inline constexpr double kMinRatio = 0.2;
inline constexpr qint64 kMaxWeight = 1048576;

// The ratio × 1000, rounded, held to 1 .. 1,048,576 (a ratio of 0, below 0 or not a number weighs 1).
qint64 weight(double ratio);
// One width per column for the container's width.
QList<double> widths(const QList<double>& ratios, double width);
// The left edge of the gutter after column `index`.
double dividerLeft(const QList<double>& widths, int index);
// The ratios after dragging gutter `index` by `dx` in a container `width` wide: the two neighbours keep
// their sum and neither goes below 0.2. A pair that sums below 0.4 (never made by a drag) keeps its
// ratios, as there is no room to move. A gutter outside the columns changes nothing.
QList<double> dragDivider(const QList<double>& ratios, int index, double dx, double width);

}  // namespace column_layout

// A divider drag follows the pointer locally and hands the columns out once, at the end, so one drag is
// one undo step.
class ColumnDividerDrag {
 public:
  void start(const QList<double>& ratios, int index);
  // Each pointer movement; answers the ratios to show.
  const QList<double>& move(double dx, double width);
  // The ratios to store, none when nothing moved or no drag ran.
  std::optional<QList<double>> end();
  bool active() const { return index_ >= 0; }
  int index() const { return index_; }
  const QList<double>& ratios() const { return current_; }

 private:
  QList<double> startRatios_;
  QList<double> current_;
  int index_ = -1;
};

}  // namespace quelta
