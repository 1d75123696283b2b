#pragma once

#include "core/settings/settings.h"
#include "core/settings/settings_repository.h"

#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>

namespace quelta {

class SettingsBloc;

// The one write path of the settings rows for every field but the theme ones. Each setter stores only its
// own field, applied to the stored record in one step, so a write never carries back stale copies of
// fields another writer (the theme, a quick second toggle) changed meanwhile. The stored record reaches
// the rows through the settings holder's watch.
class SettingsHelper {
 public:
  // Starts storing the change; its outcome is the writer's business (it logs a failure).
  using Write = std::function<void(Settings::Changes)>;

  SettingsHelper(const SettingsBloc& bloc, Write write);

  // Writes `change` when the holder has loaded settings; otherwise drops it and gives false.
  bool updateSetting(Settings::Changes change) const;

  bool setLanguage(const QString& code) const;
  bool setTimeFormat(TimeFormat format) const;
  bool setUiScale(double scale) const;
  bool setDesktopNavPlacement(const QString& placement) const;
  bool setDesktopLeftNavStyle(const QString& style) const;
  // An empty list is stored as ["none"]: an empty stored list would mean "derive from the language".
  bool setSpellCheckLanguages(const QStringList& codes) const;
  bool setProofreadingEnabled(bool enabled) const;
  bool setActivityModeOrder(const QStringList& order) const;
  bool setKnowledgeDefaultView(KnowledgeView view) const;

  // A writer over the repository's one-step change.
  static Write changeSettingsWriter(std::shared_ptr<SettingsRepository> repository);

 private:
  const SettingsBloc& bloc_;
  Write write_;
};

}  // namespace quelta
