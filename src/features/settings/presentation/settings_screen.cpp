/*
 * Serves the settings page in QML: getters turn the bloc's current state into display values, row
 * setters pass a change to the helper, and longer jobs run as coroutines that report through
 * signals. A new state comes back through the bloc's stream into applySettings(), which refreshes
 * the mode model and raises settingsChanged. The run coroutines start at once and go on after
 * their QCoro task is dropped. They can therefore outlive the screen, so the QPointer is tested
 * after a wait before the screen is touched again.
 */
#include "features/settings/presentation/settings_screen.h"

#include "core/logging/logger.h"
#include "features/settings/presentation/settings_rules.h"
#include "features/settings/settings_bloc.h"
#include "shared/proofreading/spell_languages.h"

using namespace Qt::StringLiterals;

namespace quelta {
namespace {

// Rethrows because the exception's type can be read only in a catch clause: a std::runtime_error
// holding "disk full" gives "disk full", a thrown int gives "unknown error". The pointer must not
// be null; callers pass std::current_exception() from inside a catch block.
QString errorText(std::exception_ptr error) {
  try {
    std::rethrow_exception(std::move(error));
  } catch (const std::exception& caught) {
    return QString::fromUtf8(caught.what());
  } catch (...) {
    return u"unknown error"_s;
  }
}

QString kindName(DataFeedback::Kind kind) {
  switch (kind) {
    case DataFeedback::Kind::success:
      return u"success"_s;
    case DataFeedback::Kind::error:
      return u"error"_s;
    case DataFeedback::Kind::info:
      break;
  }
  return u"info"_s;
}

}  // namespace

int ModeOrderModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(order_.size());
}

QVariant ModeOrderModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= order_.size())
    return {};
  const QString& id = order_.at(index.row());
  switch (role) {
    case IdRole:
      return id;
    case LabelRole:
      return modeLabel(id, russian_);
    case IconRole:
      return modeIcon(id);
    case IsDefaultRole:
      // Default is a matter of position alone: whichever id stands in row 0 has it, so moving a
      // mode to the top makes it the default.
      return index.row() == 0;
    default:
      return {};
  }
}

QHash<int, QByteArray> ModeOrderModel::roleNames() const {
  return {{IdRole, "modeId"}, {LabelRole, "label"}, {IconRole, "icon"}, {IsDefaultRole, "isDefault"}};
}

// Leaves at once when neither the ids nor the language changed, since applySettings() calls this
// for each loaded state, including changes to unrelated settings.
void ModeOrderModel::setOrder(const QStringList& order, bool russian) {
  if (order == order_ && russian == russian_)
    return;
  russian_ = russian;
  if (order.size() != order_.size()) {
    // Only the first fill changes the number of rows: every order holds the four modes.
    beginResetModel();
    order_ = order;
    endResetModel();
    return;
  }
  // With the row count unchanged, announcing the rows as changed lets the view keep its delegates,
  // where a reset would rebuild them. The whole range is sent because a language change can touch
  // any label.
  order_ = order;
  Q_EMIT dataChanged(index(0), index(static_cast<int>(order_.size()) - 1));
}

SettingsScreen::SettingsScreen(SettingsBloc& bloc, Ports ports, QObject* parent)
    : QObject(parent),
      bloc_(bloc),
      ports_(std::move(ports)),
      helper_(bloc_, ports_.write),
      modeOrder_(new ModeOrderModel(this)) {
  applySettings();
  QPointer<SettingsScreen> self(this);
  subscription_ = bloc_.stream().listen([self](const SettingsState&) {
    if (self)
      self->applySettings();
  });
  // The bloc can be in use before this screen, so the watch is started only if that has not
  // happened yet. Listening comes first, so that the states this event leads to are not missed.
  if (!bloc_.watchStarted())
    bloc_.add(WatchSettingsStarted{});
  if (ports_.developerModeEnabled)
    QCoro::Task<void> reading = runLoadDeveloperMode(self, ports_);
}

// The cancel task is not awaited, as a destructor cannot suspend; a state delivered after
// destruction finds the QPointer null.
SettingsScreen::~SettingsScreen() {
  QCoro::Task<void> cancelling = subscription_.cancel();
}

// The pointer leads into the bloc's own state, so it holds only until the next emit: fetch it
// afresh and do not keep it across a co_await. It is null in any state but SettingsLoaded.
const Settings* SettingsScreen::settings() const {
  const auto* loaded = std::get_if<SettingsLoaded>(&bloc_.state());
  return loaded ? &loaded->settings : nullptr;
}

// The model is updated before the signal, so a handler of settingsChanged sees the new order.
// Without loaded settings the model keeps its rows, but the signal still goes out and bindings
// fall back to the getters' defaults.
void SettingsScreen::applySettings() {
  if (const Settings* current = settings())
    modeOrder_->setOrder(sanitizeActivityModeOrder(current->activityModeOrder), russian());
  Q_EMIT settingsChanged();
}

bool SettingsScreen::loaded() const {
  return settings() != nullptr;
}

// A case-sensitive prefix test, so "ru" and "ru-RU" both count; before loading the language is
// empty, which gives false.
bool SettingsScreen::russian() const {
  return language().startsWith(u"ru"_s);
}

QString SettingsScreen::language() const {
  const Settings* current = settings();
  return current ? current->language : QString();
}

QString SettingsScreen::languageLabel() const {
  return LanguagePickerRules::labelFor(language());
}

int SettingsScreen::timeFormatIndex() const {
  const Settings* current = settings();
  // The namespace is needed: the member of the same name hides the free function here.
  return quelta::timeFormatIndex(current ? current->timeFormat : TimeFormat::h24);
}

double SettingsScreen::uiScale() const {
  const Settings* current = settings();
  return current ? current->uiScale : 1.0;
}

QString SettingsScreen::uiScaleLabel() const {
  return quelta::uiScaleLabel(uiScale());
}

QString SettingsScreen::placement() const {
  const Settings* current = settings();
  // Goes through placementOf() so that QML gets one of two words whatever text is stored; the
  // empty string used before loading reads as bottom.
  return placementOf(current ? current->desktopNavPlacement : QString()) == DesktopNavPlacement::left
             ? u"left"_s
             : u"bottom"_s;
}

bool SettingsScreen::proofreadingEnabled() const {
  const Settings* current = settings();
  return current ? current->proofreadingEnabled : true;
}

// Ticks come from the resolved list, the one toggleSpellLanguage() also edits, so a tap acts on
// what is shown. Before loading, the rows are present but unticked.
QVariantList SettingsScreen::spellLanguages() const {
  const Settings* current = settings();
  const QStringList resolved =
      current ? resolveSpellLanguages(current->language, current->spellCheckLanguages) : QStringList();
  QVariantList rows;
  for (const QString& code : supportedSpellLanguages())
    rows.append(QVariantMap{
        {u"code"_s, code}, {u"name"_s, spellLanguageEndonym(code)}, {u"ticked"_s, resolved.contains(code)}});
  return rows;
}

int SettingsScreen::knowledgeViewIndex() const {
  const Settings* current = settings();
  return quelta::knowledgeViewIndex(current ? current->knowledgeDefaultView : KnowledgeView::list);
}

bool SettingsScreen::hasAccount() const {
  return quelta::hasAccount(signIn_.signedIn, signIn_.guest);
}

QString SettingsScreen::userTitle() const {
  return quelta::userTitle(signIn_.userName, russian());
}

QString SettingsScreen::avatarInitial() const {
  return quelta::avatarInitial(signIn_.userName);
}

// Destinations cross to QML as enum positions, account as 0 and data as 4, and come back as the
// argument of destinationTitle() and its siblings, which cast without a range check. A group
// without a header gets an empty string.
QVariantList SettingsScreen::menu() const {
  QVariantList groups;
  for (const SettingsDestinationGroup& group : settingsMenu(russian())) {
    QVariantList entries;
    for (SettingsDestination entry : group.entries)
      entries.append(static_cast<int>(entry));
    groups.append(QVariantMap{{u"header"_s, group.header.value_or(QString())}, {u"entries"_s, entries}});
  }
  return groups;
}

QString SettingsScreen::destinationTitle(int destination) const {
  return SettingsDestinationX::title(static_cast<SettingsDestination>(destination), russian());
}

QString SettingsScreen::destinationDescription(int destination) const {
  return SettingsDestinationX::description(static_cast<SettingsDestination>(destination), russian());
}

QString SettingsScreen::destinationIcon(int destination) const {
  return SettingsDestinationX::icon(static_cast<SettingsDestination>(destination));
}

QVariantList SettingsScreen::languageChoices() const {
  QVariantList choices;
  for (const QString& code : LanguagePickerRules::offeredLanguages())
    choices.append(QVariantMap{{u"value"_s, code},
                               {u"label"_s, LanguagePickerRules::labelFor(code)},
                               {u"flag"_s, LanguagePickerRules::flagFor(code)},
                               {u"selected"_s, LanguagePickerRules::isSelected(language(), code)}});
  return choices;
}

void SettingsScreen::setLanguage(const QString& code) {
  helper_.setLanguage(code);
}

void SettingsScreen::chooseTimeFormat(int index) {
  helper_.setTimeFormat(timeFormatForIndex(index));
}

void SettingsScreen::setUiScale(double scale) {
  helper_.setUiScale(scale);
}

void SettingsScreen::setDesktopNavPlacement(const QString& placement) {
  helper_.setDesktopNavPlacement(placement == u"left"_s ? u"left"_s : u"bottom"_s);
}

void SettingsScreen::setProofreadingEnabled(bool enabled) {
  helper_.setProofreadingEnabled(enabled);
}

void SettingsScreen::toggleSpellLanguage(const QString& code) {
  const Settings* current = settings();
  if (!current)
    return;
  helper_.setSpellCheckLanguages(quelta::toggleSpellLanguage(
      resolveSpellLanguages(current->language, current->spellCheckLanguages), code));
}

// Both indexes refer to the rows now in the model, so its sanitized order is the base and not the
// raw stored list. The model does not move here; it follows when the bloc emits the new settings.
void SettingsScreen::moveMode(int oldIndex, int newIndex) {
  if (!settings())
    return;
  helper_.setActivityModeOrder(moveModeRow(modeOrder_->order(), oldIndex, newIndex));
}

void SettingsScreen::chooseKnowledgeView(int index) {
  helper_.setKnowledgeDefaultView(knowledgeViewForIndex(index));
}

void SettingsScreen::ensureSignInState() {
  if (signInRequested_)
    return;
  // Set before the coroutine starts, so calls made while the first query is still running do not
  // launch another. A query without an answer leaves it set; refreshSignIn() is then the way to
  // ask again.
  signInRequested_ = true;
  QCoro::Task<void> loading = runSignIn(QPointer<SettingsScreen>(this));
}

void SettingsScreen::refreshSignIn() {
  signInRequested_ = true;
  QCoro::Task<void> loading = runSignIn(QPointer<SettingsScreen>(this));
}

QCoro::Task<void> SettingsScreen::runSignIn(QPointer<SettingsScreen> self) {
  if (!self || !self->ports_.auth.isAuthenticated)
    co_return;
  // The loader is given the state now shown and a way to ask whether the screen still exists. An
  // empty answer leaves signIn_ as it was and sends no signal.
  auto loading = loadSignInState(self->ports_.auth, self->signIn_, [self] { return !self.isNull(); });
  const std::optional<SignInState> state = co_await loading;
  if (!self || !state)
    co_return;
  self->signIn_ = *state;
  Q_EMIT self->signInChanged();
}

void SettingsScreen::emitToast(const DataFeedback& feedback) {
  Q_EMIT toast(kindName(feedback.kind), feedback.text);
}

void SettingsScreen::exportData() {
  QCoro::Task<void> running = runExport(QPointer<SettingsScreen>(this), ports_);
}

QCoro::Task<void> SettingsScreen::runExport(QPointer<SettingsScreen> self, Ports ports) {
  // Read before the first co_await: the body runs up to there within exportData(), so self is
  // still set. Afterwards the screen may be gone, and the message keeps this language even if it
  // is switched meanwhile.
  const bool russian = self->russian();
  auto exporting = quelta::exportData(ports.exportBackup, russian);
  const std::optional<DataFeedback> feedback = co_await exporting;
  if (self && feedback)
    self->emitToast(*feedback);
}

void SettingsScreen::importData() {
  QCoro::Task<void> running = runImport(QPointer<SettingsScreen>(this), ports_);
}

QCoro::Task<void> SettingsScreen::runImport(QPointer<SettingsScreen> self, Ports ports) {
  const bool russian = self->russian();
  auto importing = quelta::importData(ports.import, russian);
  const DataFeedback feedback = co_await importing;
  if (self)
    self->emitToast(feedback);
}

void SettingsScreen::resetEverything() {
  QCoro::Task<void> running = runReset(QPointer<SettingsScreen>(this), ports_);
}

// A toast appears only when an error text comes back; an empty result ends silently.
QCoro::Task<void> SettingsScreen::runReset(QPointer<SettingsScreen> self, Ports ports) {
  const bool russian = self->russian();
  auto resetting = performReset(ports.reset, russian);
  const std::optional<QString> error = co_await resetting;
  if (self && error)
    Q_EMIT self->toast(u"error"_s, *error);
}

void SettingsScreen::setDeveloperMode(bool enabled) {
  // Shown first, stored after: a failed store is not reported and the next screen shows the stored value.
  if (developerMode_ != enabled) {
    developerMode_ = enabled;
    Q_EMIT developerModeChanged();
  }
  // Written even when the shown value did not change.
  if (ports_.setDeveloperModeEnabled)
    QCoro::Task<void> storing = runSetDeveloperMode(ports_, enabled);
}

QCoro::Task<void> SettingsScreen::runLoadDeveloperMode(QPointer<SettingsScreen> self, Ports ports) {
  bool enabled = false;
  // The call itself stands inside the try as well, since it can throw before there is a task to
  // await. A failed read keeps the value on screen.
  try {
    auto reading = ports.developerModeEnabled();
    enabled = co_await reading;
  } catch (...) {
    co_return;
  }
  if (!self || self->developerMode_ == enabled)
    co_return;
  self->developerMode_ = enabled;
  Q_EMIT self->developerModeChanged();
}

// Takes no screen pointer: storing goes on, and a failure is logged, even after the screen has
// closed.
QCoro::Task<void> SettingsScreen::runSetDeveloperMode(Ports ports, bool enabled) {
  static const Logger log(u"Settings"_s);
  try {
    auto storing = ports.setDeveloperModeEnabled(enabled);
    co_await storing;
  } catch (...) {
    log.error(u"Failed to store developer mode"_s, errorText(std::current_exception()));
  }
}

// Only the prefix is translated; the text is passed as it comes, so "disk full" becomes "Error:
// disk full".
void SettingsScreen::snackError(const QString& text) {
  Q_EMIT snack(u"danger"_s, (russian() ? u"Ошибка: "_s : u"Error: "_s) + text, 0);
}

void SettingsScreen::requestNotificationPermissions() {
  QCoro::Task<void> running = runPermissions(QPointer<SettingsScreen>(this), ports_);
}

// Checks first and requests only if permission is lacking, so a user who has granted it just gets
// a confirmation. The screen is tested after both waits; if it closed during the check, no request
// is made.
QCoro::Task<void> SettingsScreen::runPermissions(QPointer<SettingsScreen> self, Ports ports) {
  const bool ru = self->russian();
  try {
    auto checking = ports.notifications.checkPermissions();
    const bool granted = co_await checking;
    if (!self)
      co_return;
    if (granted) {
      Q_EMIT self->snack(u"success"_s,
                         ru ? u"Разрешения уже предоставлены"_s : u"Permissions already granted"_s, 0);
      co_return;
    }
    auto requesting = ports.notifications.requestPermissions();
    const bool allowed = co_await requesting;
    if (!self)
      co_return;
    if (allowed)
      Q_EMIT self->snack(u"success"_s, ru ? u"Разрешения предоставлены"_s : u"Permissions granted"_s, 0);
    else
      Q_EMIT self->snack(u"danger"_s,
                         ru ? u"Разрешения отклонены. Включите в настройках системы."_s
                            : u"Permissions denied. Enable in system settings."_s,
                         0);
  } catch (...) {
    if (self)
      self->snackError(errorText(std::current_exception()));
  }
}

void SettingsScreen::rescheduleAllNotifications() {
  QCoro::Task<void> running = runReschedule(QPointer<SettingsScreen>(this), ports_);
}

QCoro::Task<void> SettingsScreen::runReschedule(QPointer<SettingsScreen> self, Ports ports) {
  const bool ru = self->russian();
  // Sent before the first wait, so it is raised at once; it lasts 2000 ms, where the outcome
  // messages pass 0.
  Q_EMIT self->snack(u"default"_s,
                     ru ? u"Перепланирование уведомлений..."_s : u"Rescheduling notifications..."_s, 2000);
  try {
    auto loading = ports.notifications.loadActivities();
    const bool read = co_await loading;
    if (!self)
      co_return;
    // False is a failure without an exception, so it needs its own message; reconciling is skipped
    // because the activities were not read.
    if (!read) {
      Q_EMIT self->snack(
          u"danger"_s,
          ru ? u"Ошибка: не удалось получить активности"_s : u"Error: failed to load activities"_s, 0);
      co_return;
    }
    auto reconciling = ports.notifications.reconcile();
    co_await reconciling;
    if (self)
      Q_EMIT self->snack(u"success"_s,
                         ru ? u"Уведомления успешно перепланированы"_s : u"Notifications rescheduled"_s, 0);
  } catch (...) {
    if (self)
      self->snackError(errorText(std::current_exception()));
  }
}

void SettingsScreen::testImmediateNotification() {
  QCoro::Task<void> running = runImmediate(QPointer<SettingsScreen>(this), ports_);
}

QCoro::Task<void> SettingsScreen::runImmediate(QPointer<SettingsScreen> self, Ports ports) {
  const bool ru = self->russian();
  try {
    auto showing = ports.notifications.showImmediateNotification();
    co_await showing;
    if (self)
      Q_EMIT self->snack(u"success"_s,
                         ru ? u"Немедленное уведомление отправлено"_s : u"Immediate notification sent"_s, 0);
  } catch (...) {
    if (self)
      self->snackError(errorText(std::current_exception()));
  }
}

void SettingsScreen::testScheduledNotification() {
  QCoro::Task<void> running = runScheduled(QPointer<SettingsScreen>(this), ports_);
}

QCoro::Task<void> SettingsScreen::runScheduled(QPointer<SettingsScreen> self, Ports ports) {
  const bool ru = self->russian();
  try {
    auto scheduling = ports.notifications.scheduleTestNotification();
    co_await scheduling;
    if (self)
      Q_EMIT self->snack(
          u"success"_s,
          ru ? u"Уведомление запланировано через 10 секунд"_s : u"Notification scheduled in 10 seconds"_s,
          3000);
  } catch (...) {
    if (self)
      self->snackError(errorText(std::current_exception()));
  }
}

void SettingsScreen::showPendingNotifications() {
  QCoro::Task<void> running = runPending(QPointer<SettingsScreen>(this), ports_);
}

// Needs no language up front: success hands over bare lines, and snackError() looks the language
// up itself, after self has been tested.
QCoro::Task<void> SettingsScreen::runPending(QPointer<SettingsScreen> self, Ports ports) {
  try {
    auto reading = ports.notifications.getPendingNotifications();
    const QStringList lines = co_await reading;
    if (self)
      Q_EMIT self->pendingNotificationsShown(lines);
  } catch (...) {
    if (self)
      self->snackError(errorText(std::current_exception()));
  }
}

}  // namespace quelta

#include "moc_settings_screen.cpp"
