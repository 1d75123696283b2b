/*
 * Decides what the workspace screens show and allow: menu entries, row and header texts,
 * invitation errors, member removal and name lines. The functions work from their arguments alone,
 * so callers must ask again when the workspace, the account or the language changes. Labels come
 * in English or Russian through one helper, while the menu values stay the same in both languages.
 */
#include "features/workspaces/workspace_rules.h"

namespace quelta::workspace_rules {
namespace {

QString pick(bool russian, const char16_t* english, const char16_t* russianText) {
  return QString::fromUtf16(russian ? russianText : english);
}

}  // namespace

// For a shared, unarchived workspace with an account, an owner gets rename, members, archive,
// delete; a non-owner gets members, archive, leave.
QList<WorkspaceMenuItem> menuItems(const Workspace& w, bool hasAccount, bool russian) {
  const bool owner = w.role == WorkspaceRole::owner;
  const bool archived = w.archivedAt.has_value();
  QList<WorkspaceMenuItem> items;
  if (owner)
    items.append({QStringLiteral("rename"), pick(russian, u"Rename", u"Переименовать"), false});
  if (hasAccount && !w.isPersonal)
    items.append({QStringLiteral("members"), pick(russian, u"Members", u"Участники"), false});
  if (archived)
    items.append({QStringLiteral("unarchive"), pick(russian, u"Unarchive", u"Разархивировать"), false});
  if (!archived && !w.isPersonal)
    items.append({QStringLiteral("archive"), pick(russian, u"Archive", u"Архивировать"), false});
  if (hasAccount && !w.isPersonal && !owner)
    items.append(
        {QStringLiteral("leave"), pick(russian, u"Leave workspace", u"Покинуть пространство"), true});
  if (owner && !w.isPersonal)
    items.append({QStringLiteral("delete"), pick(russian, u"Delete", u"Удалить"), true});
  return items;
}

QString rowLabel(const Workspace& w, bool russian) {
  return w.isPersonal ? pick(russian, u"Personal", u"Личное") : w.name;
}

QString archivedHeader(int count, bool russian) {
  return pick(russian, u"Archived", u"Архив") + QStringLiteral(" (") + QString::number(count) +
         QStringLiteral(")");
}

QString inviteErrorText(std::optional<int> status, bool russian) {
  // An empty status equals neither number, so a request without an answer falls through to the
  // general message.
  if (status == 400)
    return pick(russian, u"Enter a valid email address", u"Введите корректный email");
  if (status == 409)
    return pick(russian, u"This person is already a member", u"Этот пользователь уже участник");
  return pick(russian, u"Couldn't send the invitation", u"Не удалось отправить приглашение");
}

bool canRemove(bool isOwner, const WorkspaceMember& member, const std::optional<QString>& currentUserId) {
  // An empty current id differs from every user id, so then the role test alone decides; it also
  // rules out the asking owner's own row.
  return isOwner && member.role != WorkspaceRole::owner && member.userId != currentUserId;
}

QString memberNameLine(const WorkspaceMember& member, const std::optional<QString>& currentUserId,
                       bool russian) {
  const QString name = member.displayName();
  if (currentUserId && member.userId == *currentUserId)
    return name + QLatin1Char(' ') + pick(russian, u"(you)", u"(вы)");
  return name;
}

}  // namespace quelta::workspace_rules
