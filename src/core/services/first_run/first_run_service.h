#pragma once

#include "core/storage/key_value_store.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

namespace quelta {

// The installation's own preferences (one file for every account, apart from the account databases and
// the secure store): first run, welcome and developer flags.
class Preferences {
 public:
  // "preferences.ini" in the platform's configuration directory for this application.
  static QString standardPath();
};

// Raised when the preferences file cannot be read or written.
class PreferencesUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Recognises a fresh installation and wipes what an earlier one left in the secure store before
// anything reads it, and keeps the flag that sends the user to the welcome screen.
class FirstRunService {
 public:
  FirstRunService(std::shared_ptr<KeyValueStore> store, QString preferencesPath);

  // On a fresh installation: every secure entry deleted, then "has_run_before" and
  // "needs_welcome_setup" written, in this order. A failed wipe writes nothing, so the next start tries
  // again.
  QCoro::Task<void> purgeStaleCredentialsOnFreshInstall();
  // Read from the file at most once per instance.
  QCoro::Task<bool> needsWelcome();
  // The cached flag changes before the write, so a redirect during the write already sees it.
  QCoro::Task<void> markWelcomeCompleted();
  QCoro::Task<void> resetWelcome();

 private:
  void writeWelcome(bool value);

  std::shared_ptr<KeyValueStore> store_;
  QString path_;
  std::optional<bool> welcome_;
};

// The switch that shows the developer tools; it outlives account switches because it lives in the
// installation's preferences.
class DeveloperModeService {
 public:
  explicit DeveloperModeService(QString preferencesPath);

  QCoro::Task<bool> isEnabled();
  QCoro::Task<void> setEnabled(bool enabled);

 private:
  QString path_;
};

}  // namespace quelta
