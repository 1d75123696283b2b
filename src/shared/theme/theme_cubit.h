#pragma once

#include "core/state/cubit.h"
#include "shared/theme/theme_settings_source.h"
#include "shared/theme/theme_state.h"

#include <QFuture>
#include <QPromise>

#include <QCoroTask>

#include <memory>

namespace quelta {

// The user's choice of appearance. Changes show at once and are stored afterwards; storage failures
// never reach the interface.
class ThemeCubit final : public Cubit<ThemeState> {
 public:
  // Starts the first read at once.
  explicit ThemeCubit(std::shared_ptr<ThemeSettingsSource> settings);

  // Finishes when the first read has ended, whether it worked or not.
  QFuture<void> initialLoad() const { return initialLoad_; }

  QCoro::Task<void> setTheme(AppThemeMode mode);
  QCoro::Task<void> setDarkVariant(DarkVariant variant);
  QCoro::Task<void> setKnowledgeEditorBackground(KnowledgeEditorBackground background);

  AppThemeMode currentTheme() const { return state().mode; }
  KnowledgeEditorBackground knowledgeEditorBackground() const { return state().knowledgeEditorBackground; }

 private:
  QCoro::Task<void> loadTheme(std::shared_ptr<QPromise<void>> done);
  QCoro::Task<void> store(ThemeField field);

  std::shared_ptr<ThemeSettingsSource> settings_;
  QFuture<void> initialLoad_;
};

}  // namespace quelta
