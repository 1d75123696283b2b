/*
 * Turns settings events into states: a watch event reads the settings once and then follows the
 * stored record, and an update event writes a new one. Failed updates and stream errors keep
 * loaded settings in place and attach a message to them. Both handlers take a LifetimeGuard before
 * waiting, as the bloc can be gone when the answer arrives.
 */
#include "features/settings/settings_bloc.h"

#include "core/async/dispatch.h"
#include "core/logging/logger.h"

using namespace Qt::StringLiterals;

namespace quelta {
namespace {

QString messageOf(const Failure& failure) {
  return failure.kind == FailureKind::Cache ? failure.message : u"Unexpected error"_s;
}

}  // namespace

SettingsBloc::SettingsBloc(std::shared_ptr<GetSettings> getSettings,
                           std::shared_ptr<UpdateSettings> updateSettings,
                           std::shared_ptr<WatchSettings> watchSettings,
                           NotificationServiceLookup notifications)
    : Bloc(SettingsInitial{}),
      getSettings_(std::move(getSettings)),
      updateSettings_(std::move(updateSettings)),
      watchSettings_(std::move(watchSettings)),
      notifications_(std::move(notifications)) {}

SettingsBloc::~SettingsBloc() {
  SettingsBloc::close();
}

void SettingsBloc::close() {
  // Cancelled before the base closes, so the stream is stopped first; the exchange leaves null,
  // which keeps the destructor's repeat call from cancelling twice.
  if (auto subscription = std::exchange(subscription_, nullptr))
    QCoro::Task<void> cancelling = subscription->cancel();
  Bloc::close();
}

std::optional<TimeFormat> SettingsBloc::loadedTimeFormat() const {
  if (const auto* loaded = std::get_if<SettingsLoaded>(&state()))
    return loaded->settings.timeFormat;
  return std::nullopt;
}

QCoro::Task<void> SettingsBloc::onEvent(SettingsEvent event) {
  if (auto* update = std::get_if<UpdateSettingsEvent>(&event)) {
    auto handling = onUpdate(std::move(update->settings));
    co_await handling;
  } else {
    // Set before the read begins, so a second screen opened meanwhile does not start another
    // watch.
    watchStarted_ = true;
    co_await onWatchStarted();
  }
}

void SettingsBloc::reportFailure(const QString& message) {
  if (const auto* loaded = std::get_if<SettingsLoaded>(&state())) {
    emit(SettingsLoaded{loaded->settings, message});
    return;
  }
  emit(SettingsError{message});
}

QCoro::Task<void> SettingsBloc::onWatchStarted() {
  const LifetimeGuard alive = guard();
  auto read = getSettings_->call({});
  const Result<Settings> settings = co_await read;
  if (!alive)
    co_return;
  if (settings)
    emit(SettingsLoaded{*settings, std::nullopt});
  else
    emit(SettingsError{messageOf(settings.error())});
  // Reached after a failed read too: following still begins, and a later record replaces the
  // error.
  if (subscription_)
    co_return;  // already following
  subscription_ = std::make_shared<StreamSubscription>(watchSettings_->call({}).listen(
      [this](const Settings& record) {
        emit(SettingsLoaded{record, std::nullopt});
      },
      [this](const StreamError& error) { reportFailure(describeException(error)); }));
}

QCoro::Task<void> SettingsBloc::onUpdate(Settings settings) {
  const auto* loaded = std::get_if<SettingsLoaded>(&state());
  if (!loaded)
    co_return;
  // Copied now, because loaded points into the state, which an emit during the write may replace.
  const QString previousLanguage = loaded->settings.language;
  const LifetimeGuard alive = guard();
  auto write = updateSettings_->call(std::move(settings));
  const Result<Settings> stored = co_await write;
  if (!alive)
    co_return;
  if (!stored) {
    reportFailure(messageOf(stored.error()));
    co_return;
  }
  emit(SettingsLoaded{*stored, std::nullopt});
  if (stored->language != previousLanguage)
    reconcileNotifications();
}

// The posted call captures only the lookup, so it can run after this bloc is gone; the service is
// looked up then, and a missing one is skipped.
void SettingsBloc::reconcileNotifications() {
  // Planned after this handler has emitted; its outcome never reaches this holder.
  postToCurrentThread([lookup = notifications_] {
    if (!lookup)
      return;
    if (std::shared_ptr<NotificationService> service = lookup())
      QCoro::Task<void> running = service->reconcile();
  });
}

}  // namespace quelta
