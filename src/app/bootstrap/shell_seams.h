#pragma once

#include "app/shell/desktop_session_store.h"
#include "core/async/lifetime.h"
#include "core/async/stream.h"
#include "features/activities/presentation/activities_feed.h"
#include "features/activities/presentation/detail_host/activity_detail_host.h"
#include "features/activities/presentation/templates_panel/activity_templates_bloc_port.h"

#include <QtQml/qqmlregistration.h>
#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

namespace quelta {

class AccountServices;
class SearchSources;
class SettingsBloc;
class ShellTagViews;
class TagsScreen;
class SyncCoordinator;
class WorkspacesCubit;

// The settings record as the desktop shell reads it, following the account's settings holder.
class ShellSettings final : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made with the account's shell seams")
  Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
  Q_PROPERTY(double uiScale READ uiScale NOTIFY changed)
  Q_PROPERTY(QString language READ language NOTIFY changed)
  Q_PROPERTY(QString desktopNavPlacement READ desktopNavPlacement NOTIFY changed)
  Q_PROPERTY(QString desktopLeftNavStyle READ desktopLeftNavStyle NOTIFY changed)
  Q_PROPERTY(bool proofreadingEnabled READ proofreadingEnabled NOTIFY changed)
  Q_PROPERTY(QStringList spellCheckLanguages READ spellCheckLanguages NOTIFY changed)
  Q_PROPERTY(QStringList activityModeOrder READ activityModeOrder NOTIFY changed)
  // "h12", "h24", "system"; empty until the settings are loaded.
  Q_PROPERTY(QString timeFormat READ timeFormat NOTIFY changed)
  // The knowledge base's first view: the list unless the loaded settings ask for the graph.
  Q_PROPERTY(bool knowledgeStartsInList READ knowledgeStartsInList NOTIFY changed)

 public:
  explicit ShellSettings(SettingsBloc& bloc, QObject* parent = nullptr);
  ~ShellSettings() override;

  bool loaded() const;
  double uiScale() const;
  QString language() const;
  QString desktopNavPlacement() const;
  QString desktopLeftNavStyle() const;
  bool proofreadingEnabled() const;
  QStringList spellCheckLanguages() const;
  QStringList activityModeOrder() const;
  QString timeFormat() const;
  bool knowledgeStartsInList() const;

  Q_INVOKABLE void setDesktopLeftNavStyle(const QString& style);
  // "en" or "ru"; nothing while the record is not loaded yet.
  Q_INVOKABLE void setLanguage(const QString& language);

 Q_SIGNALS:
  void changed();

 private:
  SettingsBloc& bloc_;
  StreamSubscription subscription_;
};

// The active workspace and the invitations waiting for the user, following the account's workspaces holder.
class ShellWorkspaces final : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made with the account's shell seams")
  // { name, personal, color } or null.
  Q_PROPERTY(QVariant active READ active NOTIFY activeChanged)
  // [{ id, workspaceName, inviterName }]
  Q_PROPERTY(QVariantList pendingInvites READ pendingInvites NOTIFY pendingInvitesChanged)

 public:
  explicit ShellWorkspaces(WorkspacesCubit& cubit, QObject* parent = nullptr);
  ~ShellWorkspaces() override;

  QVariant active() const { return active_; }
  QVariantList pendingInvites() const { return pendingInvites_; }

 Q_SIGNALS:
  void activeChanged();
  void pendingInvitesChanged();

 private:
  void apply();

  WorkspacesCubit& cubit_;
  QVariant active_;
  QVariantList pendingInvites_;
  StreamSubscription subscription_;
};

// One sync request's answer as a thenable, so views can `Promise.resolve()` it: it settles with the outcome's
// name ("synced", "busy", "offline", "disabled", "noAccount", "skipped", "failed").
class ShellSyncReply : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Given by refreshNow()")

 public:
  using QObject::QObject;
  Q_INVOKABLE void then(QJSValue onSettled, QJSValue onFailed = QJSValue());
  void settle(const QString& outcome);

 private:
  void deliver();
  QJSValue onSettled_;
  QString outcome_;
  bool settled_ = false;
};

// The account's sync coordinator as the shell's views read it.
class ShellSync final : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made with the account's shell seams")
  Q_PROPERTY(bool syncAvailable READ syncAvailable NOTIFY changed)
  Q_PROPERTY(bool restoringData READ restoringData NOTIFY changed)

 public:
  ShellSync(SyncCoordinator& coordinator, LifetimeGuard accountAlive, QObject* parent = nullptr);
  ~ShellSync() override;

  bool syncAvailable() const;
  bool restoringData() const;
  Q_INVOKABLE quelta::ShellSyncReply* refreshNow();

 Q_SIGNALS:
  void changed();

 private:
  SyncCoordinator& coordinator_;
  LifetimeGuard accountAlive_;
  StreamSubscription available_;
  StreamSubscription restoring_;
};

// Where the activity form's "Save as template" goes and what the templates panel lists: the account's
// templates holder, made when the first template is saved or a templates panel first shows.
class ShellActivityTemplates final : public ActivityTemplatesBlocPort {
  Q_OBJECT

 public:
  ShellActivityTemplates(AccountServices& services, QObject* parent);
};

// What the desktop shell is fed from one open account: its settings, workspaces, tab session and window.
// Made when the account's content first asks and dropped with the account.
class ShellSeams final : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The account scope makes the shell seams")
  Q_PROPERTY(ShellSettings* settings READ settings CONSTANT)
  Q_PROPERTY(ShellWorkspaces* workspaces READ workspaces CONSTANT)
  Q_PROPERTY(quelta::DesktopSessionStore* sessionStore READ sessionStore CONSTANT)
  Q_PROPERTY(QObject* windowService READ windowService CONSTANT)
  Q_PROPERTY(QObject* syncCoordinator READ syncCoordinator CONSTANT)
  Q_PROPERTY(quelta::ActivitiesFeed* activities READ activities CONSTANT)
  // The tag screens' inputs and the lists search reads.
  Q_PROPERTY(QObject* tags READ tags CONSTANT)
  Q_PROPERTY(QObject* search READ search CONSTANT)
  // What the workspace switcher and members panel are made from (WorkspaceScreens).
  Q_PROPERTY(QObject* workspaceScreens READ workspaceScreens CONSTANT)
  // What the knowledge page screens open pages over.
  Q_PROPERTY(QObject* knowledge READ knowledge CONSTANT)
  // Where the activity form saves templates.
  Q_PROPERTY(quelta::ActivityTemplatesPort* activityTemplates READ activityTemplates CONSTANT)

 public:
  explicit ShellSeams(AccountServices& services, QObject* parent = nullptr);
  ~ShellSeams() override;

  ShellSettings* settings() const { return settings_; }
  ShellWorkspaces* workspaces() const { return workspaces_; }
  DesktopSessionStore* sessionStore() const { return sessionStore_; }
  QObject* windowService() const { return windowService_; }
  QObject* syncCoordinator() const { return syncCoordinator_; }
  ActivitiesFeed* activities() const { return activities_; }

  // A sign-in or registration page's own view model with a fresh AuthBloc, owned by `owner` (the page),
  // so the holder closes when the page goes.
  Q_INVOKABLE QObject* makeAuthModel(QObject* owner);
  // The welcome page's view model, owned by `owner`.
  Q_INVOKABLE QObject* makeWelcomeModel(QObject* owner);
  // The sync settings page's view model over the account's real services, owned by `owner`.
  Q_INVOKABLE QObject* makeSyncSettingsModel(QObject* owner, bool russian);
  // How a screen switches the account; it must work after the screen (and these seams) have gone.
  void setAccountSwitch(std::function<void()> switchAccount) { switchAccount_ = std::move(switchAccount); }
  // A settings screen's view model (one per dialog or page), owned by `owner`.
  Q_INVOKABLE QObject* makeSettingsScreen(QObject* owner);
  QObject* tags() const;
  QObject* search() const;
  QObject* workspaceScreens() const { return workspaceScreens_; }
  QObject* knowledge() const { return knowledge_; }
  ActivityTemplatesPort* activityTemplates() const { return activityTemplates_; }

 private:
  AccountServices& services_;
  ShellSettings* settings_;
  ShellWorkspaces* workspaces_;
  ActivitiesFeed* activities_;
  QPointer<DesktopSessionStore> sessionStore_;
  QPointer<QObject> windowService_;
  QPointer<QObject> syncCoordinator_;
  ShellTagViews* tagViews_;
  std::function<void()> switchAccount_;
  QObject* workspaceScreens_;
  QObject* knowledge_;
  ActivityTemplatesPort* activityTemplates_ = nullptr;
};

}  // namespace quelta
