#pragma once

#include <QList>

// Where a row picked up from a list of rows (stacked one under another, each its own height) would land,
// and how far the other rows step aside to leave it a gap there.
namespace quelta::ReorderGap {

// The index the row `from` would take, dragged `dragY` from where it was picked up: it passes a
// neighbour once its middle passes the neighbour's middle.
int targetFor(const QList<double>& heights, int from, double dragY);

// How far row `index` moves while row `from` hangs over `target`: up by the picked row's height when the
// picked row went down past it, down when it went up past it, else not at all (the picked row itself 0).
double shiftFor(const QList<double>& heights, int from, int target, int index);

// Where the picked row's gap lies at `target`, measured from the row's own place.
double gapOffset(const QList<double>& heights, int from, int target);

}  // namespace quelta::ReorderGap
