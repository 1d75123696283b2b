/*
 * Defines the appearance choice as one small value that the cubit publishes and the controller
 * compares to detect changes.
 */
#pragma once

#include "core/settings/settings.h"

#include <QHashFunctions>
#include <QString>

#include <optional>

namespace quelta {

// ThemeController::Mode is cast to and from this enum by number, so the order of the two must stay
// the same.
enum class AppThemeMode { system, light, dark };

// The stored name of a mode ("system", "light", "dark").
QString toSettingsString(AppThemeMode mode);
// Exact, case-sensitive match of a mode's name; anything else is `system`.
AppThemeMode fromSettingsString(const QString& text);
QString localizedName(AppThemeMode mode, bool russian);

struct ThemeState {
  AppThemeMode mode = AppThemeMode::system;
  DarkVariant darkVariant = DarkVariant::black;
  KnowledgeEditorBackground knowledgeEditorBackground = KnowledgeEditorBackground::gray;

  // An empty argument keeps the current field: copyWith(dark) on {system, black, gray} gives
  // {dark, black, gray}.
  ThemeState copyWith(std::optional<AppThemeMode> mode_ = std::nullopt,
                      std::optional<DarkVariant> darkVariant_ = std::nullopt,
                      std::optional<KnowledgeEditorBackground> background_ = std::nullopt) const {
    return {mode_.value_or(mode), darkVariant_.value_or(darkVariant),
            background_.value_or(knowledgeEditorBackground)};
  }
  bool operator==(const ThemeState&) const = default;
};

// Covers the same three fields as operator==, so equal states get equal hashes for the same seed.
inline size_t qHash(const ThemeState& s, size_t seed = 0) noexcept {
  return qHashMulti(seed, static_cast<int>(s.mode), static_cast<int>(s.darkVariant),
                    static_cast<int>(s.knowledgeEditorBackground));
}

}  // namespace quelta
