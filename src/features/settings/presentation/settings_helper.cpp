/*
 * Turns single settings edits into writes. Each setter builds a change that names one field and
 * passes it to updateSetting(), which lets it through only while the bloc holds loaded settings.
 * The writer made by changeSettingsWriter() starts the store and returns without waiting, so a
 * true result means handed over, not stored.
 */
#include "features/settings/presentation/settings_helper.h"

#include "core/logging/logger.h"
#include "features/settings/settings_bloc.h"

using namespace Qt::StringLiterals;

namespace quelta {
namespace {

// The coroutine owns both parameters, so the repository stays alive until the store has ended.
QCoro::Task<void> storeChange(std::shared_ptr<SettingsRepository> repository, Settings::Changes changes) {
  static const Logger log(u"SettingsHelper"_s);
  auto storing = repository->changeSettings(std::move(changes));
  const Result<Settings> stored = co_await storing;
  if (!stored)
    log.error(u"Failed to store a setting"_s, stored.error().message);
}

}  // namespace

// The bloc is kept by reference and must outlive the helper.
SettingsHelper::SettingsHelper(const SettingsBloc& bloc, Write write)
    : bloc_(bloc), write_(std::move(write)) {}

bool SettingsHelper::updateSetting(Settings::Changes change) const {
  // Calling an empty std::function would throw, so a helper without a writer refuses the change
  // instead.
  if (!std::holds_alternative<SettingsLoaded>(bloc_.state()) || !write_)
    return false;
  write_(std::move(change));
  return true;
}

bool SettingsHelper::setLanguage(const QString& code) const {
  return updateSetting({.language = code});
}

bool SettingsHelper::setTimeFormat(TimeFormat format) const {
  return updateSetting({.timeFormat = format});
}

bool SettingsHelper::setUiScale(double scale) const {
  return updateSetting({.uiScale = scale});
}

bool SettingsHelper::setDesktopNavPlacement(const QString& placement) const {
  return updateSetting({.desktopNavPlacement = placement});
}

bool SettingsHelper::setDesktopLeftNavStyle(const QString& style) const {
  return updateSetting({.desktopLeftNavStyle = style});
}

bool SettingsHelper::setSpellCheckLanguages(const QStringList& codes) const {
  return updateSetting({.spellCheckLanguages = codes.isEmpty() ? QStringList{u"none"_s} : codes});
}

bool SettingsHelper::setProofreadingEnabled(bool enabled) const {
  return updateSetting({.proofreadingEnabled = enabled});
}

bool SettingsHelper::setActivityModeOrder(const QStringList& order) const {
  return updateSetting({.activityModeOrder = sanitizeActivityModeOrder(order)});
}

bool SettingsHelper::setKnowledgeDefaultView(KnowledgeView view) const {
  return updateSetting({.knowledgeDefaultView = view});
}

SettingsHelper::Write SettingsHelper::changeSettingsWriter(std::shared_ptr<SettingsRepository> repository) {
  return [repository = std::move(repository)](Settings::Changes changes) {
    // QCoro starts a task at once and lets it run on after the Task object is gone, so leaving
    // this scope does not cancel the store. The pointer is copied for each call, which keeps the
    // writer usable again.
    QCoro::Task<void> storing = storeChange(repository, std::move(changes));
  };
}

}  // namespace quelta
