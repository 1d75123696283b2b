/*
 * Adapts one open account's services to objects QML can bind to. State flows out through the
 * holders' streams: a listener re-emits each change as a Qt signal, and the getters then read the
 * holder again, except for the workspaces, which are converted and cached. Writes go back to the
 * settings holder as events, and the new value returns through the stream. ShellSeams ties the
 * parts together as its own children and makes page view models on request. The account switch has
 * to be set before a sync or settings model is made, because both copy it at that moment.
 */
#include "app/bootstrap/shell_seams.h"

#include "app/bootstrap/shell_settings_screen.h"
#include "app/bootstrap/shell_tag_views.h"
#include "app/di/account_services.h"
#include "app/di/app_desktop_window.h"
#include "core/attachments/attachment_store.h"
#include "core/services/first_run/first_run_service.h"
#include "core/sync/cloud/sync_coordinator.h"
#include "core/workspaces/workspaces_cubit.h"
#include "features/activities/templates/activity_templates_bloc.h"
#include "features/auth/presentation/auth_view_model.h"
#include "features/auth/presentation/welcome_view_model.h"
#include "features/auth/state/auth_bloc.h"
#include "features/knowledge_base/presentation/knowledge_base_page/knowledge_base_rules.h"
#include "features/knowledge_base/presentation/knowledge_pages.h"
#include "features/settings/settings_bloc.h"
#include "features/settings/sync/service_sync_settings_ports.h"
#include "features/settings/sync/sync_settings_view_model.h"
#include "features/workspaces/workspace_screens.h"
#include "shared/widgets/pending_invites.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QColor>
#include <QQmlEngine>

// The activities views the shell's first section shows, and the kit they build on.
Q_IMPORT_QML_PLUGIN(Quelta_PickersPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_ActivitiesPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_SyncSettingsPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_WorkspacesPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_KnowledgeEditorPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_KnowledgeBasePlugin)

#include <variant>

namespace quelta {

namespace {
// Null in every state but SettingsLoaded. The pointer leads into the holder's current state, so
// use it at once and don't keep it past a state change.
const Settings* loadedSettings(const SettingsBloc& bloc) {
  const auto* loaded = std::get_if<SettingsLoaded>(&bloc.state());
  return loaded ? &loaded->settings : nullptr;
}
}  // namespace

// The listener holds a QPointer instead of a bare `this`, so a state delivered after this object
// is gone is dropped.
ShellSettings::ShellSettings(SettingsBloc& bloc, QObject* parent) : QObject(parent), bloc_(bloc) {
  QPointer<ShellSettings> self(this);
  subscription_ = bloc_.stream().listen([self](const SettingsState&) {
    if (self)
      Q_EMIT self->changed();
  });
  // The start asks for the watch ahead of the activities' read; seams over an account not opened by a
  // start ask for it here.
  if (!bloc_.watchStarted())
    bloc_.add(WatchSettingsStarted{});
}

// A destructor cannot co_await, so the cancellation is only started here; the listener's QPointer
// covers a state that still arrives later.
ShellSettings::~ShellSettings() {
  QCoro::Task<void> cancelling = subscription_.cancel();
}

// A failed first read still shows the shell, with the defaults.
bool ShellSettings::loaded() const {
  // This can be true while loadedSettings() returns null, which is why the getters below need
  // their own fallbacks.
  return !std::holds_alternative<SettingsInitial>(bloc_.state());
}

// Nothing is cached: a binding re-evaluated on changed() reads the holder's present record. A
// scale of 1.0 stands in while there is none.
double ShellSettings::uiScale() const {
  const Settings* settings = loadedSettings(bloc_);
  return settings ? settings->uiScale : 1.0;
}

QString ShellSettings::language() const {
  const Settings* settings = loadedSettings(bloc_);
  return settings ? settings->language : QString();
}

QString ShellSettings::desktopNavPlacement() const {
  const Settings* settings = loadedSettings(bloc_);
  return settings ? settings->desktopNavPlacement : QStringLiteral("bottom");
}

QString ShellSettings::desktopLeftNavStyle() const {
  const Settings* settings = loadedSettings(bloc_);
  return settings ? settings->desktopLeftNavStyle : QStringLiteral("wide");
}

bool ShellSettings::proofreadingEnabled() const {
  const Settings* settings = loadedSettings(bloc_);
  return settings ? settings->proofreadingEnabled : true;
}

QStringList ShellSettings::spellCheckLanguages() const {
  const Settings* settings = loadedSettings(bloc_);
  return settings ? settings->spellCheckLanguages : QStringList();
}

QStringList ShellSettings::activityModeOrder() const {
  const Settings* settings = loadedSettings(bloc_);
  return settings ? settings->activityModeOrder : QStringList();
}

// Passes the pointer on even when it is null, so the rule itself picks the first view for a record
// that is not loaded.
bool ShellSettings::knowledgeStartsInList() const {
  return KnowledgeBaseRules::startsInListView(loadedSettings(bloc_));
}

QString ShellSettings::timeFormat() const {
  const Settings* settings = loadedSettings(bloc_);
  return settings ? timeFormatToText(settings->timeFormat) : QString();
}

// The update event carries a whole record, so the current one is copied and a single field
// replaced. changed() is not emitted here; it follows when the holder publishes its new state.
void ShellSettings::setDesktopLeftNavStyle(const QString& style) {
  const Settings* settings = loadedSettings(bloc_);
  // Without a loaded record there is nothing to copy the other fields from, so the request is
  // dropped. Choosing the style already in use sends no event.
  if (!settings || settings->desktopLeftNavStyle == style)
    return;
  Settings changed = *settings;
  changed.desktopLeftNavStyle = style;
  bloc_.add(UpdateSettingsEvent{std::move(changed)});
}

void ShellSettings::setLanguage(const QString& language) {
  const Settings* settings = loadedSettings(bloc_);
  if (!settings)
    return;
  Settings changed = *settings;
  changed.language = language;
  bloc_.add(UpdateSettingsEvent{std::move(changed)});
}

// The first apply() fills both properties from the current state before anything can read them;
// the subscription then only has to bring changes.
ShellWorkspaces::ShellWorkspaces(WorkspacesCubit& cubit, QObject* parent) : QObject(parent), cubit_(cubit) {
  apply();
  QPointer<ShellWorkspaces> self(this);
  subscription_ = cubit_.stream().listen([self](const WorkspacesState&) {
    if (self)
      self->apply();
  });
}

// The invite count lives in a shared instance under this object's address as key, so it has to be
// cleared here or it would outlast the account.
ShellWorkspaces::~ShellWorkspaces() {
  QCoro::Task<void> cancelling = subscription_.cancel();
  PendingInvites::instance().clear(this);
}

// Converts the holder's state to QML values and signals only what differs. If a third invite joins
// two and the workspace stays the same, the count becomes 3 and pendingInvitesChanged fires, but
// activeChanged does not.
void ShellWorkspaces::apply() {
  const WorkspacesState& state = cubit_.state();
  QVariant active;
  if (const std::optional<Workspace> workspace = state.active()) {
    QVariantMap map{{QStringLiteral("name"), workspace->name},
                    {QStringLiteral("personal"), workspace->isPersonal}};
    // The color key is left out when the workspace has none. fromRgba keeps the alpha byte:
    // 0x80FF0000 gives a half-transparent red, where the plain QRgb constructor of QColor would
    // make it opaque.
    if (workspace->color)
      map.insert(QStringLiteral("color"),
                 QVariant::fromValue(QColor::fromRgba(static_cast<QRgb>(*workspace->color))));
    active = map;
  }
  QVariantList invites;
  for (const WorkspaceInvite& invite : state.pendingInvites)
    invites.append(QVariantMap{{QStringLiteral("id"), invite.id},
                               {QStringLiteral("workspaceName"), invite.workspaceName},
                               {QStringLiteral("inviterName"), invite.inviterName.value_or(QString())}});
  // The member is assigned before the signal, so a handler that reads the property back gets the
  // new value.
  if (active != active_) {
    active_ = active;
    Q_EMIT activeChanged();
  }
  // Set before the signal below, so its handlers already find the shared count up to date.
  PendingInvites::instance().setCount(this, int(invites.size()));
  if (invites != pendingInvites_) {
    pendingInvites_ = invites;
    Q_EMIT pendingInvitesChanged();
  }
}

ShellSeams::ShellSeams(AccountServices& services, QObject* parent)
    : QObject(parent),
      services_(services),
      settings_(new ShellSettings(services.settingsBloc(), this)),
      workspaces_(new ShellWorkspaces(services.workspacesCubit(), this)),
      activities_(new ActivitiesFeed(services.activitiesBloc(), this)),
      sessionStore_(&services.desktopSessionStore()),
      tagViews_(new ShellTagViews(services, this)),
      workspaceScreens_(new WorkspaceScreens(services.workspacesCubit(), services.guard(), this)),
      knowledge_(new KnowledgePages(services.knowledgeBloc(), services.attachmentStore(), this)) {
  // With no window, or one of another type, the cast gives null and windowService stays null for
  // QML.
  if (auto* window = dynamic_cast<AppDesktopWindow*>(services.desktopWindow().get()))
    windowService_ = &window->service();
  // Without a coordinator (a stand-in environment) the shell shows no sync.
  if (SyncCoordinator* coordinator = services.cloudSyncCoordinator())
    syncCoordinator_ = new ShellSync(*coordinator, services.guard(), this);
  activityTemplates_ = new ShellActivityTemplates(services, this);
  // The activities are the content every start waits for; the account's deferred work starts once they
  // are loaded.
  if (activities_->loaded()) {
    services.markContentShown();
  } else {
    // The signal only reports a change, so loaded() is asked again. `this` as context ends the
    // connection with the seams; the guard covers the account closing first, when services_ must
    // not be touched.
    connect(activities_, &ActivitiesFeed::loadedChanged, this, [this, alive = services.guard()] {
      if (alive && activities_->loaded())
        services_.markContentShown();
    });
  }
}

ShellSeams::~ShellSeams() = default;

// The port gets a function instead of the holder, so building this object does not create the
// templates holder. `services` is captured by reference and must outlive the port.
ShellActivityTemplates::ShellActivityTemplates(AccountServices& services, QObject* parent)
    : ActivityTemplatesBlocPort(
          [&services]() -> ActivityTemplatesBloc& { return services.activityTemplatesBloc(); }, parent) {}

// Each call makes a new AuthBloc, so two pages never share sign-in state. Explicit C++ ownership
// keeps the QML garbage collector from deleting a model that belongs to `owner`.
QObject* ShellSeams::makeAuthModel(QObject* owner) {
  auto* model = new AuthViewModel(services_.makeAuthBloc(), owner);
  QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
  return model;
}

QObject* ShellSeams::makeWelcomeModel(QObject* owner) {
  FirstRunService& firstRun = services_.firstRun();
  // The page may finish after the account has closed, so the guard is checked before the captured
  // service reference is used; in that case nothing is stored and the task simply completes.
  auto markCompleted = [&firstRun, alive = services_.guard()]() -> QCoro::Task<void> {
    if (!alive)
      co_return;
    auto marking = firstRun.markWelcomeCompleted();
    co_await marking;
  };
  auto* model = new WelcomeViewModel(std::move(markCompleted), owner);
  QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
  return model;
}

// Collects the services into one struct that the controller's ports take over. The coordinator and
// the LAN service can be null. The account switch is copied, so a later setAccountSwitch() does
// not reach a model already made.
QObject* ShellSeams::makeSyncSettingsModel(QObject* owner, bool russian) {
  SyncSettingsServices services;
  services.auth = services_.authService();
  services.coordinator = services_.cloudSyncCoordinator();
  services.webSocket = services_.webSocketService();
  // The account's LAN control wraps the service; the screen lists and pairs through the service itself.
  const std::shared_ptr<sync::LanSyncControl> lan = services_.lanSync();
  services.lan = lan ? lan->service() : nullptr;
  services.store = services_.keyValueStore();
  services.switchAccount = switchAccount_;
  services.accountAlive = services_.guard();
  auto controller = std::make_unique<SyncSettingsController>(
      std::make_shared<ServiceSyncSettingsPorts>(std::move(services)), services_.environment().clock,
      russian);
  auto* model = new SyncSettingsViewModel(std::move(controller), owner);
  QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
  return model;
}

QObject* ShellSeams::makeSettingsScreen(QObject* owner) {
  // The shell's own switch: a reset must switch the account even when the screen and these seams are gone.
  return makeShellSettingsScreen(services_, switchAccount_, owner);
}

QObject* ShellSeams::tags() const {
  return tagViews_->screen();
}

QObject* ShellSeams::search() const {
  return tagViews_->sources();
}

namespace {
// These strings are what views compare against. There is no default case, so compilers can warn
// about an unhandled new outcome; `failed` leaves the switch and shares the final return.
QString outcomeName(SyncOutcome outcome) {
  switch (outcome) {
    case SyncOutcome::synced:
      return QStringLiteral("synced");
    case SyncOutcome::busy:
      return QStringLiteral("busy");
    case SyncOutcome::offline:
      return QStringLiteral("offline");
    case SyncOutcome::disabled:
      return QStringLiteral("disabled");
    case SyncOutcome::noAccount:
      return QStringLiteral("noAccount");
    case SyncOutcome::skipped:
      return QStringLiteral("skipped");
    case SyncOutcome::failed:
      break;
  }
  return QStringLiteral("failed");
}
}  // namespace

// Resolving a promise with a thenable calls this in a later microtask, so the answer may already
// be there and is then delivered at once. The failure callback is ignored because a failure also
// arrives as an outcome name.
void ShellSyncReply::then(QJSValue onSettled, QJSValue /*onFailed*/) {
  onSettled_ = std::move(onSettled);
  if (settled_)
    deliver();
}

// Without a callback yet, the outcome is kept and the reply stays alive until then() is called.
void ShellSyncReply::settle(const QString& outcome) {
  outcome_ = outcome;
  settled_ = true;
  if (onSettled_.isCallable())
    deliver();
}

// Taking the callback out first means a nested call cannot run it twice. The reply ends after one
// delivery, with deleteLater() because its own methods are still on the stack.
void ShellSyncReply::deliver() {
  QJSValue callback = std::exchange(onSettled_, QJSValue());
  if (callback.isCallable())
    callback.call({QJSValue(outcome_)});
  deleteLater();
}

// Both streams share one signal and the bool they deliver is ignored; the getters read the current
// values.
ShellSync::ShellSync(SyncCoordinator& coordinator, LifetimeGuard accountAlive, QObject* parent)
    : QObject(parent), coordinator_(coordinator), accountAlive_(std::move(accountAlive)) {
  QPointer<ShellSync> self(this);
  const auto notify = [self](bool) {
    if (self)
      Q_EMIT self->changed();
  };
  available_ = coordinator_.syncAvailable().changes().listen(notify);
  restoring_ = coordinator_.restoringData().changes().listen(notify);
}

ShellSync::~ShellSync() {
  QCoro::Task<void> cancelAvailable = available_.cancel();
  QCoro::Task<void> cancelRestoring = restoring_.cancel();
}

// The guard comes first: coordinator_ is a plain reference and must not be touched once the
// account has closed. The answer is then false.
bool ShellSync::syncAvailable() const {
  return accountAlive_ && coordinator_.syncAvailable().value();
}

bool ShellSync::restoringData() const {
  return accountAlive_ && coordinator_.restoringData().value();
}

ShellSyncReply* ShellSync::refreshNow() {
  // Owned by this bridge until it has answered, so a view dropping its promise leaks nothing.
  auto* reply = new ShellSyncReply(this);
  // Settled before the caller even has the reply; the outcome waits there for then().
  if (!accountAlive_) {
    reply->settle(QStringLiteral("skipped"));
    return reply;
  }
  // Everything is passed as a parameter, not captured: parameters are kept in the coroutine's
  // frame, while captures would die with the temporary lambda at the end of this statement.
  [](SyncCoordinator& coordinator, LifetimeGuard alive,
     QPointer<ShellSyncReply> answer) -> QCoro::Task<void> {
    auto refreshing = coordinator.refreshNow();
    const SyncOutcome outcome = co_await refreshing;
    // Both can have changed during the wait. The reply is gone if the bridge was destroyed, and an
    // account closed meanwhile turns even "synced" into "skipped".
    if (answer)
      answer->settle(alive ? outcomeName(outcome) : QStringLiteral("skipped"));
  }(coordinator_, accountAlive_, QPointer<ShellSyncReply>(reply));
  return reply;
}

}  // namespace quelta

#include "moc_shell_seams.cpp"
