#include "shared/timeline/span_window_model.h"

#include <algorithm>

namespace quelta {

int TimelineSpanWindowModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : run_.end - run_.begin;
}

QVariant TimelineSpanWindowModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
    return {};
  const SpanWindow::Span& s = window_.spans()[static_cast<std::size_t>(run_.begin + index.row())];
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

void TimelineSpanWindowModel::refresh() {
  const SpanWindow::Run next = window_.runFor(windowX_ - margin_, windowX_ + windowWidth_ + margin_);
  if (next == run_)
    return;
  // Rows are positions in the run; change the run one end at a time so kept rows keep their delegates.
  if (next.begin >= run_.end || next.end <= run_.begin) {
    beginResetModel();
    run_ = next;
    endResetModel();
    Q_EMIT countChanged();
    return;
  }
  if (next.begin > run_.begin) {
    beginRemoveRows({}, 0, next.begin - run_.begin - 1);
    run_.begin = next.begin;
    endRemoveRows();
  } else if (next.begin < run_.begin) {
    beginInsertRows({}, 0, run_.begin - next.begin - 1);
    run_.begin = next.begin;
    endInsertRows();
  }
  if (next.end < run_.end) {
    beginRemoveRows({}, next.end - run_.begin, run_.end - run_.begin - 1);
    run_.end = next.end;
    endRemoveRows();
  } else if (next.end > run_.end) {
    beginInsertRows({}, run_.end - run_.begin, next.end - run_.begin - 1);
    run_.end = next.end;
    endInsertRows();
  }
  Q_EMIT countChanged();
}

}  // namespace quelta
