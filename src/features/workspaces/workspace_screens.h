#pragma once

#include "core/async/lifetime.h"
#include "core/async/stream.h"
#include "core/workspaces/workspaces_cubit.h"
#include "features/workspaces/workspace_rules.h"
#include "shared/widgets/row_list_model.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariant>

namespace quelta {

// One row of a workspace list: a workspace, or an invitation to one.
struct WorkspaceListRow {
  QString id;
  QString label;
  QVariant color;  // a QColor, or invalid for none
  bool active = false;
  int memberCount = 1;
  QString detail;  // invitations: "Invited by …"
  bool operator==(const WorkspaceListRow&) const = default;
};

class WorkspaceRowList : public RowListModel<WorkspaceListRow> {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Part of the workspace screens")

 public:
  enum Role { IdRole = Qt::UserRole + 1, LabelRole, ColorRole, ActiveRole, MemberCountRole, DetailRole };
  using RowListModel::RowListModel;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;
  void apply(const QList<WorkspaceListRow>& rows);
};

// The workspace switcher: the visible and archived workspaces and the invitations, following the
// workspaces holder, and every action of the list. Lives as long as its sheet or panel.
class WorkspaceSwitcherModel final : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the workspace screens")
  Q_PROPERTY(bool russian READ russian CONSTANT)
  Q_PROPERTY(quelta::WorkspaceRowList* visible READ visible CONSTANT)
  Q_PROPERTY(quelta::WorkspaceRowList* archived READ archived CONSTANT)
  Q_PROPERTY(quelta::WorkspaceRowList* invitations READ invitations CONSTANT)
  Q_PROPERTY(int archivedCount READ archivedCount NOTIFY changed)
  Q_PROPERTY(QString archivedHeader READ archivedHeader NOTIFY changed)
  Q_PROPERTY(bool hasAccount READ hasAccount NOTIFY changed)

 public:
  WorkspaceSwitcherModel(WorkspacesCubit& cubit, LifetimeGuard accountAlive, bool russian,
                         QObject* parent = nullptr);
  ~WorkspaceSwitcherModel() override;

  bool russian() const { return russian_; }
  WorkspaceRowList* visible() const { return visible_; }
  WorkspaceRowList* archived() const { return archived_; }
  WorkspaceRowList* invitations() const { return invitations_; }
  int archivedCount() const { return int(archived_->rowCount()); }
  QString archivedHeader() const { return workspace_rules::archivedHeader(archivedCount(), russian_); }
  bool hasAccount() const { return state_.hasAccount; }

  // The row menu's entries for the workspace as the anchored menu takes them: [{ value, label, destructive
  // }].
  Q_INVOKABLE QVariantList menuFor(const QString& workspaceId) const;
  // { id, name, owner } of a workspace, for the members panel; empty when unknown.
  Q_INVOKABLE QVariantMap workspace(const QString& workspaceId) const;
  Q_INVOKABLE QString nameOf(const QString& workspaceId) const;

  // Each ends in closeRequested() when the sheet or panel should close.
  Q_INVOKABLE void switchTo(const QString& workspaceId);
  // The name dialog's answer (text, or null): trimmed; blank creates nothing.
  Q_INVOKABLE void create(const QVariant& answer);
  Q_INVOKABLE void rename(const QString& workspaceId, const QVariant& answer);
  Q_INVOKABLE void setArchived(const QString& workspaceId, bool archived);
  // A refused leave shows "Error" and the workspace stays.
  Q_INVOKABLE void leave(const QString& workspaceId);
  Q_INVOKABLE void deleteWorkspace(const QString& workspaceId);
  Q_INVOKABLE void accept(const QString& inviteId);
  Q_INVOKABLE void decline(const QString& inviteId);

 Q_SIGNALS:
  void changed();
  void closeRequested();
  void errorToast(const QString& message);

 private:
  void apply(const WorkspacesState& state);
  std::optional<Workspace> find(const QString& workspaceId) const;
  QString tr(const char16_t* english, const char16_t* russian) const;
  bool usable() const { return bool(accountAlive_); }

  WorkspacesCubit& cubit_;
  LifetimeGuard accountAlive_;
  bool russian_;
  WorkspacesState state_;
  WorkspaceRowList* visible_;
  WorkspaceRowList* archived_;
  WorkspaceRowList* invitations_;
  StreamSubscription subscription_;
  Lifetime lifetime_;
};

// One member or sent invitation row of the members panel.
struct WorkspaceMemberRow {
  QString id;  // user id, or invitation id
  QString nameLine;
  QString avatarName;
  QString email;
  QString roleLabel;
  bool removable = false;
  bool operator==(const WorkspaceMemberRow&) const = default;
};

class WorkspaceMemberList : public RowListModel<WorkspaceMemberRow> {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Part of the members panel")

 public:
  enum Role {
    IdRole = Qt::UserRole + 1,
    NameLineRole,
    AvatarNameRole,
    EmailRole,
    RoleLabelRole,
    RemovableRole
  };
  using RowListModel::RowListModel;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;
  void apply(const QList<WorkspaceMemberRow>& rows);
};

// The members panel of one shared workspace: loads its members (and, for the owner, the open
// invitations) afresh, invites, revokes and removes. Lives as long as its sheet or panel.
class WorkspaceMembersModel final : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the workspace screens")
  Q_PROPERTY(bool russian READ russian CONSTANT)
  Q_PROPERTY(QString workspaceName READ workspaceName CONSTANT)
  Q_PROPERTY(bool isOwner READ isOwner CONSTANT)
  Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
  Q_PROPERTY(bool failed READ failed NOTIFY changed)
  Q_PROPERTY(quelta::WorkspaceMemberList* members READ members CONSTANT)
  Q_PROPERTY(quelta::WorkspaceMemberList* sentInvites READ sentInvites CONSTANT)
  Q_PROPERTY(bool inviteBusy READ inviteBusy NOTIFY changed)
  Q_PROPERTY(QString inviteError READ inviteError NOTIFY changed)

 public:
  WorkspaceMembersModel(WorkspacesCubit& cubit, LifetimeGuard accountAlive, Workspace workspace, bool russian,
                        QObject* parent = nullptr);
  ~WorkspaceMembersModel() override;

  bool russian() const { return russian_; }
  QString workspaceName() const { return workspace_.name; }
  bool isOwner() const { return workspace_.role == WorkspaceRole::owner; }
  bool loaded() const { return loaded_; }
  bool failed() const { return failed_; }
  WorkspaceMemberList* members() const { return members_; }
  WorkspaceMemberList* sentInvites() const { return sentInvites_; }
  bool inviteBusy() const { return inviteBusy_; }
  QString inviteError() const { return inviteError_; }

  // The removal confirmation's title for a member.
  Q_INVOKABLE QString removeTitle(const QString& userId) const;

  Q_INVOKABLE void load();
  // Ends in invited() after a success, so the page clears its field.
  Q_INVOKABLE void invite(const QString& typed);
  Q_INVOKABLE void revoke(const QString& inviteId);
  // After the user confirmed.
  Q_INVOKABLE void remove(const QString& userId);

  QCoro::Task<void> loading();
  QCoro::Task<void> inviting(QString typed);

 Q_SIGNALS:
  void changed();
  void invited();
  void successToast(const QString& message);
  void errorToast(const QString& message);

 private:
  QString tr(const char16_t* english, const char16_t* russian) const;
  QCoro::Task<void> removing(QString userId);
  QCoro::Task<void> revoking(QString inviteId);

  WorkspacesCubit& cubit_;
  LifetimeGuard accountAlive_;
  Workspace workspace_;
  bool russian_;
  bool loaded_ = false;
  bool failed_ = false;
  bool inviteBusy_ = false;
  QString inviteError_;
  QList<WorkspaceMember> memberList_;
  WorkspaceMemberList* members_;
  WorkspaceMemberList* sentInvites_;
  Lifetime lifetime_;
};

// What the shell hands the workspace screens: makes their models over the account's workspaces holder.
class WorkspaceScreens final : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made with the account's shell seams")

 public:
  WorkspaceScreens(WorkspacesCubit& cubit, LifetimeGuard accountAlive, QObject* parent = nullptr);

  // Starts a refresh of the holder (account flag, server list, invitations) without waiting.
  Q_INVOKABLE quelta::WorkspaceSwitcherModel* makeSwitcher(QObject* owner, bool russian);
  // Null when the workspace is unknown.
  Q_INVOKABLE quelta::WorkspaceMembersModel* makeMembers(QObject* owner, const QString& workspaceId,
                                                         bool russian);

 private:
  WorkspacesCubit& cubit_;
  LifetimeGuard accountAlive_;
};

}  // namespace quelta
