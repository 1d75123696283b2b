#include "shared/timeline/span_window_model.h"

#include <algorithm>

namespace quelta {

int TimelineSpanWindowModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rowSpan_.size());
}

QVariant TimelineSpanWindowModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
    return {};
  const SpanWindow::Span& s =
      window_.spans()[static_cast<std::size_t>(rowSpan_[static_cast<std::size_t>(index.row())])];
  switch (role) {
    case SourceIndexRole:
      return s.source;
    case SpanXRole:
      return s.x;
    case SpanWidthRole:
      return s.width;
    default:
      return {};
  }
}

QHash<int, QByteArray> TimelineSpanWindowModel::roleNames() const {
  return {{SourceIndexRole, "sourceIndex"}, {SpanXRole, "spanX"}, {SpanWidthRole, "spanWidth"}};
}

void TimelineSpanWindowModel::setSpans(const QList<double>& xs, const QList<double>& widths) {
  std::vector<SpanWindow::Span> spans;
  const qsizetype n = std::min(xs.size(), widths.size());
  spans.reserve(static_cast<std::size_t>(n));
  for (qsizetype i = 0; i < n; ++i)
    spans.push_back({xs[i], widths[i], static_cast<int>(i)});
  beginResetModel();
  window_.setSpans(std::move(spans));
  run_ = window_.runFor(windowX_ - margin_, windowX_ + windowWidth_ + margin_);
  spanRow_.assign(window_.spans().size(), -1);
  rowSpan_.clear();
  for (int i = run_.begin; i < run_.end; ++i)
    place(i, static_cast<int>(rowSpan_.size()));
  endResetModel();
  Q_EMIT countChanged();
}

void TimelineSpanWindowModel::setWindowX(double v) {
  if (windowX_ == v)
    return;
  windowX_ = v;
  Q_EMIT windowChanged();
  refresh();
}

void TimelineSpanWindowModel::setWindowWidth(double v) {
  if (windowWidth_ == v)
    return;
  windowWidth_ = v;
  Q_EMIT windowChanged();
  refresh();
}

void TimelineSpanWindowModel::setMargin(double v) {
  if (margin_ == v)
    return;
  margin_ = v;
  Q_EMIT windowChanged();
  refresh();
}

void TimelineSpanWindowModel::place(int span, int row) {
  if (static_cast<std::size_t>(row) == rowSpan_.size())
    rowSpan_.push_back(span);
  else
    rowSpan_[static_cast<std::size_t>(row)] = span;
  spanRow_[static_cast<std::size_t>(span)] = row;
}

void TimelineSpanWindowModel::refresh() {
  const SpanWindow::Run next = window_.runFor(windowX_ - margin_, windowX_ + windowWidth_ + margin_);
  if (next == run_)
    return;
  run_ = next;
  // The rows of the spans that leave go to the spans that come, so a scroll step sets new values on
  // delegates that exist instead of destroying some and creating others. Rows are added or dropped only at
  // the end, where no other row moves, and a few rows beyond the run keep a span that left (out of sight,
  // past the margins) so a run that shrinks and grows again on the next step makes nothing.
  auto inRun = [&](int span) { return span >= next.begin && span < next.end; };
  std::vector<int> freed;
  for (std::size_t row = 0; row < rowSpan_.size(); ++row) {
    if (!inRun(rowSpan_[row]))
      freed.push_back(static_cast<int>(row));
  }
  std::vector<int> coming;
  for (int span = next.begin; span < next.end; ++span) {
    if (spanRow_[static_cast<std::size_t>(span)] < 0)
      coming.push_back(span);
  }
  const std::size_t given = std::min(freed.size(), coming.size());
  for (std::size_t k = 0; k < given; ++k) {
    spanRow_[static_cast<std::size_t>(rowSpan_[static_cast<std::size_t>(freed[k])])] = -1;
    place(coming[k], freed[k]);
    const QModelIndex at = index(freed[k]);
    Q_EMIT dataChanged(at, at);
  }
  const int rows = rowCount();
  const int wanted = next.end - next.begin;
  if (coming.size() > given) {
    beginInsertRows({}, rows, rows + static_cast<int>(coming.size() - given) - 1);
    for (std::size_t k = given; k < coming.size(); ++k)
      place(coming[k], static_cast<int>(rowSpan_.size()));
    endInsertRows();
    Q_EMIT countChanged();
  } else if (rows > wanted + spareRows) {
    // Spare rows left empty below the new count take the spans of the rows beyond it, which are dropped.
    const int kept = wanted + spareRows;
    std::vector<bool> empty(static_cast<std::size_t>(rows), false);
    for (std::size_t k = given; k < freed.size(); ++k)
      empty[static_cast<std::size_t>(freed[k])] = true;
    for (int row = kept; row < rows; ++row) {
      if (empty[static_cast<std::size_t>(row)])
        spanRow_[static_cast<std::size_t>(rowSpan_[static_cast<std::size_t>(row)])] = -1;
    }
    int from = kept;
    for (int row = 0; row < kept && from < rows; ++row) {
      if (!empty[static_cast<std::size_t>(row)])
        continue;
      while (from < rows && empty[static_cast<std::size_t>(from)])
        ++from;
      if (from == rows)
        break;
      spanRow_[static_cast<std::size_t>(rowSpan_[static_cast<std::size_t>(row)])] = -1;
      place(rowSpan_[static_cast<std::size_t>(from)], row);
      ++from;
      const QModelIndex at = index(row);
      Q_EMIT dataChanged(at, at);
    }
    beginRemoveRows({}, kept, rows - 1);
    rowSpan_.resize(static_cast<std::size_t>(kept));
    endRemoveRows();
    Q_EMIT countChanged();
  }
}

}  // namespace quelta

#include "moc_span_window_model.cpp"
