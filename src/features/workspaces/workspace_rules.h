#pragma once

#include "core/domain/workspace.h"
#include "core/workspaces/workspace_wire.h"

#include <QList>
#include <QString>

#include <optional>

namespace quelta {

// One item of a workspace row's menu.
struct WorkspaceMenuItem {
  QString value;  // "rename", "members", "unarchive", "archive", "leave", "delete"
  QString label;
  bool danger = false;
  bool operator==(const WorkspaceMenuItem&) const = default;
};

// The rules of the workspace switcher and the members panel, as plain functions.
namespace workspace_rules {

// The row menu of a workspace, in order; `hasAccount` is whether the user is signed in to the cloud.
QList<WorkspaceMenuItem> menuItems(const Workspace& workspace, bool hasAccount, bool russian);
// What a row is called: "Personal" for the personal workspace whatever its stored name.
QString rowLabel(const Workspace& workspace, bool russian);
// "Archived (n)".
QString archivedHeader(int count, bool russian);
// The message under the invite field for a failed invitation, by the answer's status (none: no answer).
QString inviteErrorText(std::optional<int> status, bool russian);
// Whether the current user may remove `member`: only an owner, never another owner, never oneself.
bool canRemove(bool isOwner, const WorkspaceMember& member, const std::optional<QString>& currentUserId);
// The member's name line: the display name, with " (you)" on the current user's row.
QString memberNameLine(const WorkspaceMember& member, const std::optional<QString>& currentUserId,
                       bool russian);

}  // namespace workspace_rules
}  // namespace quelta
