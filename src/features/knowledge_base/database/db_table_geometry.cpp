/*
 * Places table grid lines on whole device pixels and turns a drop height into a row index. Line
 * positions are shifted by the surface's translation before rounding and shifted back afterwards.
 */
#include "features/knowledge_base/database/db_table_geometry.h"

#include <cmath>

namespace quelta::DbTableGeometry {

double snap(double x, double translation, double ratio) {
  // A ratio of zero or less counts as 1, which avoids a division by zero. With ratio 2 and no
  // translation, 10.3 becomes round(20.6) / 2 = 10.5.
  const double r = ratio > 0 ? ratio : 1.0;
  return std::round((x + translation) * r) / r - translation;
}

QList<QRectF> gridLines(const QList<double>& columnWidths, const QList<double>& dividers, double gutter,
                        double ratio, double tx, double ty, double paintedWidth, double paintedHeight) {
  const double r = ratio > 0 ? ratio : 1.0;
  QList<QRectF> out;
  out.reserve(columnWidths.size() + dividers.size());
  double x = gutter;
  for (double w : columnWidths) {
    x += w;
    const double xs = snap(x, tx, r);
    out.append(QRectF(xs, 0, 1 / r, paintedHeight));
  }
  for (double y : dividers) {
    // The line lies just above the divider: at ratio 2, untranslated, a divider at 40 gives a
    // strip from 39.5 to 40.
    const double ys = snap(y, ty, r) - 1 / r;
    out.append(QRectF(gutter, ys, paintedWidth - gutter, 1 / r));
  }
  return out;
}

int insertIndexFor(const QList<double>& dividers, double y) {
  // Dividers 30, 60, 90 bound two rows with centres 45 and 75: y = 50 gives 1 and y = 80 gives 2.
  // An empty list makes this -1 and the result 0.
  const int rows = int(dividers.size()) - 1;
  for (int i = 0; i < rows; ++i) {
    const double centre = (dividers[i] + dividers[i + 1]) / 2;
    if (y < centre) {
      return i;
    }
  }
  return rows < 0 ? 0 : rows;
}

}  // namespace quelta::DbTableGeometry
