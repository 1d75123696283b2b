#pragma once

#include "core/domain/workspace.h"
#include "core/time/date_time.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace quelta {

// A member of a workspace, as the cloud service lists it.
struct WorkspaceMember {
  QString userId;
  std::optional<QString> name;
  QString email;
  std::optional<QString> avatarUrl;
  WorkspaceRole role = WorkspaceRole::owner;
  std::optional<DateTime> joinedAt;

  // The name when there is one, else the email.
  QString displayName() const { return name && !name->isEmpty() ? *name : email; }
  bool operator==(const WorkspaceMember&) const = default;
};

// An invite addressed to this user.
struct WorkspaceInvite {
  QString id;
  QString workspaceId;
  QString workspaceName;
  std::optional<qint64> workspaceColor;
  std::optional<QString> workspaceIconName;
  std::optional<QString> inviterName;
  std::optional<DateTime> createdAt;

  bool operator==(const WorkspaceInvite&) const = default;
};

// An invite sent from a workspace.
struct SentInvite {
  QString id;
  QString email;
  std::optional<DateTime> createdAt;
  std::optional<DateTime> expiresAt;

  bool operator==(const SentInvite&) const = default;
};

namespace workspace_wire {

// The camelCase JSON of the workspace endpoints. A missing required id raises WireFormatError; every
// other key falls back to its default. (Its own namespace keeps it apart from the sync wire format's error.)
class WireFormatError final : public std::exception {
 public:
  const char* what() const noexcept override { return "WireFormatError: a required id is missing"; }
};

// "#aarrggbb" in lower case; reads "#rrggbb" (alpha FF) and "#aarrggbb" in either case, "#" optional.
QString colorToWire(qint64 argb);
std::optional<qint64> colorFromWire(const nlohmann::json& value);
// Only non-empty ISO-8601 texts; anything else gives none.
std::optional<DateTime> dateFromWire(const nlohmann::json& value);

// `now` stands in for a missing or unreadable "createdAt".
Workspace workspaceFromJson(const nlohmann::json& json, const DateTime& now);
WorkspaceMember memberFromJson(const nlohmann::json& json);
WorkspaceInvite inviteFromJson(const nlohmann::json& json);
SentInvite sentInviteFromJson(const nlohmann::json& json);

// One path segment: every byte but the unreserved ones percent-encoded, so an id holding "/", "?" or
// "%" stays inside its segment. Ids that are empty or only dots would still name another path once a
// URL is normalised; they raise std::invalid_argument.
QString pathSegment(const QString& id);

}  // namespace workspace_wire
}  // namespace quelta
