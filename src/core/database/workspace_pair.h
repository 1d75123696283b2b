#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <limits>
#include <optional>

namespace quelta {

// A stored row's model together with the workspace it is stored under.
template <typename Model>
struct WorkspacePair {
  Model model;
  QString workspaceId;
  bool operator==(const WorkspacePair&) const = default;
};

// Models grouped by workspace id: workspaces in the order each was first met in the scan, and each
// workspace's models in scan order.
template <typename Model>
class WorkspaceGroups {
 public:
  void append(const QString& workspaceId, Model model) {
    auto it = models_.find(workspaceId);
    if (it == models_.end()) {
      workspaceIds_.append(workspaceId);
      it = models_.insert(workspaceId, {});
    }
    it->append(std::move(model));
  }
  const QStringList& workspaceIds() const { return workspaceIds_; }
  QList<Model> models(const QString& workspaceId) const { return models_.value(workspaceId); }
  bool isEmpty() const { return workspaceIds_.isEmpty(); }

 private:
  QStringList workspaceIds_;
  QHash<QString, QList<Model>> models_;
};

// A whole read by workspace (WorkspaceGroups) taken a share at a time, for a reader that hands rows on as
// it goes: first the workspaces in that read's order, each with where its rows begin, then each one's rows
// a share after another.
//
// A position before every stored row.
inline constexpr qint64 kBeforeFirstStoredRow = std::numeric_limits<qint64>::min();

// Where a workspace's rows begin in a whole read: the position its first share starts after.
struct WorkspaceStart {
  QString workspaceId;
  qint64 after = kBeforeFirstStoredRow;
  bool operator==(const WorkspaceStart&) const = default;
};

// One share: the workspace's readable models in stored order, and the position the next share starts
// after, none after the workspace's last row.
template <typename Model>
struct RowShare {
  QList<Model> models;
  std::optional<qint64> next;
};

}  // namespace quelta
