#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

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

}  // namespace quelta
