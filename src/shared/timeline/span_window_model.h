#pragma once

#include "shared/timeline/span_window.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>

namespace quelta {

// The items of a strip that lie in its visible window, as a list model for a Repeater: a delegate exists
// only for an item near the viewport. Moving the window inserts and removes rows at the ends of the run,
// so a scroll step creates and destroys only the items that come in or go out.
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

  SpanWindow window_;
  SpanWindow::Run run_;
  double windowX_ = 0;
  double windowWidth_ = 0;
  double margin_ = 400;
};

}  // namespace quelta
