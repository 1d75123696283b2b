#pragma once

#include "core/error/failure.h"
#include "shared/theme/theme_state.h"

#include <QCoroTask>

#include <variant>

namespace quelta {

// The theme fields of the settings record, as stored.
struct ThemeSettings {
  QString themeMode;  // "system", "light" or "dark"; any other text reads as system
  DarkVariant darkVariant = DarkVariant::black;
  KnowledgeEditorBackground knowledgeEditorBackground = KnowledgeEditorBackground::gray;
  bool operator==(const ThemeSettings&) const = default;
};

// One changed theme field.
using ThemeField = std::variant<AppThemeMode, DarkVariant, KnowledgeEditorBackground>;

// Where the theme choice is kept: the settings record, reached through the settings repository.
class ThemeSettingsSource {
 public:
  virtual ~ThemeSettingsSource() = default;
  // Reads the settings record (a fresh account gets the defaults stored).
  virtual QCoro::Task<Result<ThemeSettings>> readTheme() = 0;
  // Reads the record afresh and stores it back with only this one field changed, so that two changes
  // overlapping in time never undo each other.
  virtual QCoro::Task<Result<void>> writeField(ThemeField field) = 0;
};

// Keeps the fields in memory; the app uses it until settings are stored, tests use it to fail on demand.
class InMemoryThemeSettingsSource final : public ThemeSettingsSource {
 public:
  InMemoryThemeSettingsSource() : settings_{QStringLiteral("system")} {}
  explicit InMemoryThemeSettingsSource(ThemeSettings initial) : settings_(std::move(initial)) {}

  QCoro::Task<Result<ThemeSettings>> readTheme() override;
  QCoro::Task<Result<void>> writeField(ThemeField field) override;

  const ThemeSettings& settings() const { return settings_; }
  int writes() const { return writes_; }
  std::optional<Failure> failReads;
  std::optional<Failure> failWrites;
  bool throwOnRead = false;

 private:
  ThemeSettings settings_;
  int writes_ = 0;
};

}  // namespace quelta
