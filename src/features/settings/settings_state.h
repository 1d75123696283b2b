#pragma once

#include "core/settings/settings.h"

#include <QString>

#include <optional>
#include <variant>

namespace quelta {

struct SettingsInitial {
  bool operator==(const SettingsInitial&) const = default;
};

// The only state in which settings can be changed. `errorMessage` is the last failed update or watch
// error; the record stays shown and editable, and the next record clears the message.
struct SettingsLoaded {
  Settings settings;
  std::optional<QString> errorMessage;
  bool operator==(const SettingsLoaded&) const = default;
};

// The first read failed (or the watch failed before any record was loaded).
struct SettingsError {
  QString message;
  bool operator==(const SettingsError&) const = default;
};

using SettingsState = std::variant<SettingsInitial, SettingsLoaded, SettingsError>;

struct WatchSettingsStarted {};
struct UpdateSettingsEvent {
  Settings settings;
};

using SettingsEvent = std::variant<WatchSettingsStarted, UpdateSettingsEvent>;

}  // namespace quelta
