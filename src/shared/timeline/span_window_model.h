#pragma once

#include "shared/timeline/span_window.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>

#include <vector>

namespace quelta {

// The items of a strip that lie in its visible window, as a list model for a Repeater: a delegate exists
// only for an item near the viewport. A row is a slot, not a place in the strip's order: when the window
// moves, the rows of the items that go out are given to the items that come in (their values change), so a
// scroll step creates no delegate while the number of items near the viewport stays about the same. Up to
// `spareRows` rows may hold items that left the window and its margins.
class TimelineSpanWindowModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(double windowX READ windowX WRITE setWindowX NOTIFY windowChanged)
  Q_PROPERTY(double windowWidth READ windowWidth WRITE setWindowWidth NOTIFY windowChanged)
  // Extra room on both sides, so content spilling out of a pill is made before it scrolls in.
  Q_PROPERTY(double margin READ margin WRITE setMargin NOTIFY windowChanged)
  Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
  Q_PROPERTY(int spanCount READ spanCount NOTIFY countChanged)

 public:
  static constexpr int spareRows = 16;
  enum Role { SourceIndexRole = Qt::UserRole + 1, SpanXRole, SpanWidthRole };

  explicit TimelineSpanWindowModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // The items' left edges and widths on the strip, in the caller's order (its indexes come back as
  // sourceIndex).
  Q_INVOKABLE void setSpans(const QList<double>& xs, const QList<double>& widths);

  double windowX() const { return windowX_; }
  void setWindowX(double v);
  double windowWidth() const { return windowWidth_; }
  void setWindowWidth(double v);
  double margin() const { return margin_; }
  void setMargin(double v);
  int spanCount() const { return static_cast<int>(window_.spans().size()); }

 Q_SIGNALS:
  void windowChanged();
  void countChanged();

 private:
  void refresh();
  void place(int span, int row);

  SpanWindow window_;
  SpanWindow::Run run_;
  std::vector<int> rowSpan_;  // per row: its span's index in window_.spans()
  std::vector<int> spanRow_;  // per sorted span: its row, or -1 outside the run
  double windowX_ = 0;
  double windowWidth_ = 0;
  double margin_ = 400;
};

}  // namespace quelta
