#pragma once

#include "core/services/notification_service.h"
#include "core/settings/settings_use_cases.h"
#include "core/state/bloc.h"
#include "features/settings/settings_state.h"

#include <memory>

namespace quelta {

// The shared state holder of the settings record: views read the settings from SettingsLoaded and change
// them by sending UpdateSettingsEvent with a copy of the loaded record.
class SettingsBloc final : public Bloc<SettingsEvent, SettingsState> {
 public:
  // `notifications` is looked up after each language change, so it always reaches the service in force.
  SettingsBloc(std::shared_ptr<GetSettings> getSettings, std::shared_ptr<UpdateSettings> updateSettings,
               std::shared_ptr<WatchSettings> watchSettings, NotificationServiceLookup notifications = {});
  ~SettingsBloc() override;

  void close() override;

  // The loaded record's time format, none while nothing is loaded.
  std::optional<TimeFormat> loadedTimeFormat() const;
  // Whether the watch was asked for: its first read may still be under way, the state still initial.
  bool watchStarted() const { return watchStarted_; }

 protected:
  QCoro::Task<void> onEvent(SettingsEvent event) override;

 private:
  QCoro::Task<void> onWatchStarted();
  QCoro::Task<void> onUpdate(Settings settings);
  // Keeps a loaded record on screen with the message; otherwise the error state.
  void reportFailure(const QString& message);
  void reconcileNotifications();

  std::shared_ptr<GetSettings> getSettings_;
  std::shared_ptr<UpdateSettings> updateSettings_;
  std::shared_ptr<WatchSettings> watchSettings_;
  NotificationServiceLookup notifications_;
  std::shared_ptr<StreamSubscription> subscription_;
  bool watchStarted_ = false;
};

}  // namespace quelta
