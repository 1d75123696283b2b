#pragma once

#include "core/time/date_time.h"

#include <QString>

#include <optional>

namespace quelta {

// The account's role in a workspace; stored and sent as the value's name.
enum class WorkspaceRole { owner, member };

namespace WorkspaceRoleX {
inline QString name(WorkspaceRole role) {
  return role == WorkspaceRole::member ? QStringLiteral("member") : QStringLiteral("owner");
}
// Exactly "member" is a member; any other text, the empty text and none are the owner. Never fails.
inline WorkspaceRole fromWire(const std::optional<QString>& text) {
  return text && *text == QLatin1String("member") ? WorkspaceRole::member : WorkspaceRole::owner;
}
}  // namespace WorkspaceRoleX

// One workspace the account can open. Every user-data row carries the id of one.
struct Workspace {
  QString id;
  QString name;
  std::optional<qint64> color;  // 32-bit ARGB
  std::optional<QString> iconName;
  std::optional<QString> ownerId;
  WorkspaceRole role = WorkspaceRole::owner;
  bool isPersonal = false;
  qint64 memberCount = 1;
  qint64 sortOrder = 0;
  std::optional<DateTime> lastOpenedAt;
  std::optional<DateTime> archivedAt;
  bool isDeleted = false;
  DateTime createdAt;
  std::optional<DateTime> updatedAt;

  bool operator==(const Workspace&) const = default;
};

}  // namespace quelta
