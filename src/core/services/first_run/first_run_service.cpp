/*
 * Keeps yes-or-no settings in an INI file, opened anew for each read and write, and acts on them
 * at the first start. While the has-run flag is unset, the key-value store is emptied and the
 * welcome is requested. The welcome flag is read once and then answered from memory, so changes to
 * it go through writeWelcome.
 */
#include "core/services/first_run/first_run_service.h"

#include <QSettings>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace quelta {
namespace {

const QString kHasRunBefore = u"has_run_before"_s;
const QString kNeedsWelcome = u"needs_welcome_setup"_s;
const QString kDeveloperMode = u"developer_mode_enabled"_s;

// A missing key reads as false. An unreadable file must throw instead, or it would look like a
// first start and the store would be wiped.
bool readFlag(const QString& path, const QString& key) {
  QSettings settings(path, QSettings::IniFormat);
  if (settings.status() != QSettings::NoError)
    throw PreferencesUnavailable("The preferences file cannot be read");
  return settings.value(key, false).toBool();
}

void writeFlag(const QString& path, const QString& key, bool value) {
  QSettings settings(path, QSettings::IniFormat);
  settings.setValue(key, value);
  // Forces the write now, so the status below tells whether it worked.
  settings.sync();
  if (settings.status() != QSettings::NoError)
    throw PreferencesUnavailable("The preferences file cannot be written");
}

}  // namespace

QString Preferences::standardPath() {
  return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + u"/preferences.ini"_s;
}

FirstRunService::FirstRunService(std::shared_ptr<KeyValueStore> store, QString preferencesPath)
    : store_(std::move(store)), path_(std::move(preferencesPath)) {}

QCoro::Task<void> FirstRunService::purgeStaleCredentialsOnFreshInstall() {
  if (readFlag(path_, kHasRunBefore))
    co_return;
  const QString path = path_;
  auto wiping = store_->deleteAll();
  co_await wiping;
  // Set only after the wipe, so a start broken off during it wipes again.
  writeFlag(path, kHasRunBefore, true);
  writeFlag(path, kNeedsWelcome, true);
}

QCoro::Task<bool> FirstRunService::needsWelcome() {
  if (!welcome_)
    welcome_ = readFlag(path_, kNeedsWelcome);
  co_return bool(*welcome_);
}

QCoro::Task<void> FirstRunService::markWelcomeCompleted() {
  writeWelcome(false);
  co_return;
}

QCoro::Task<void> FirstRunService::resetWelcome() {
  writeWelcome(true);
  co_return;
}

void FirstRunService::writeWelcome(bool value) {
  welcome_ = value;
  writeFlag(path_, kNeedsWelcome, value);
}

DeveloperModeService::DeveloperModeService(QString preferencesPath) : path_(std::move(preferencesPath)) {}

QCoro::Task<bool> DeveloperModeService::isEnabled() {
  co_return readFlag(path_, kDeveloperMode);
}

QCoro::Task<void> DeveloperModeService::setEnabled(bool enabled) {
  writeFlag(path_, kDeveloperMode, enabled);
  co_return;
}

}  // namespace quelta
