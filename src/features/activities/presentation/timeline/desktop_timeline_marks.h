#pragma once

#include "features/activities/presentation/timeline/desktop_timeline_model.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QPointer>

#include <vector>

namespace quelta {

// The rows of a desktop timeline's blocks that carry a parent toggle or an overdue hint, for the layer
// drawn over the blocks: a few rows where the blocks are many, so that layer makes no item per block. The
// rows follow the blocks' model in place: a block gaining a mark is inserted, one losing it removed, a
// mark's change is passed on as a change of its row; rows near the window come and go as the blocks' rows
// do. Only the roles that place and draw a mark are offered (not the hover or the selection, which change
// often and concern the blocks alone).
class DesktopTimelineMarks : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(quelta::DesktopTimelineModel* source READ source WRITE setSource NOTIFY sourceChanged)

 public:
  explicit DesktopTimelineMarks(QObject* parent = nullptr);

  DesktopTimelineModel* source() const { return source_; }
  void setSource(DesktopTimelineModel* source);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;
  // The blocks' model row of a mark row.
  int sourceRow(int row) const { return rows_[size_t(row)]; }

 Q_SIGNALS:
  void sourceChanged();

 private:
  bool marked(int sourceRow) const;
  // Where the source row `sourceRow` is, or would go, among the marks.
  int lowerBound(int sourceRow) const;
  void reload();
  void sourceInserted(int first, int last);
  void sourceRemoved(int first, int last);
  void sourceMoved(int start, int end, int destination);
  void sourceDataChanged(int first, int last, const QList<int>& roles);

  QPointer<DesktopTimelineModel> source_;
  // The source rows with a mark, ascending.
  std::vector<int> rows_;
};

}  // namespace quelta
