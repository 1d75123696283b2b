#pragma once

#include <QList>
#include <QRectF>

namespace quelta::DbTableGeometry {

// A coordinate on the physical pixel grid: round((x + t) × r) / r − t, halves away from zero, where t is
// the translation of the drawing surface and r the device pixel ratio times the interface scale.
double snap(double x, double translation, double ratio);

// The grid lines of a table, each one physical pixel thick: one vertical line at the right edge of every
// column (none at the gutter), and one horizontal line on the last pixel row of the header and of each
// row, from the gutter to the right end.
QList<QRectF> gridLines(const QList<double>& columnWidths, const QList<double>& dividers, double gutter,
                        double ratio, double tx, double ty, double paintedWidth, double paintedHeight);

// The insertion index of a dropped row: the first row whose vertical centre lies below the pointer, else
// the row count. `dividers` are the header's bottom and then each row's bottom.
int insertIndexFor(const QList<double>& dividers, double y);

}  // namespace quelta::DbTableGeometry
