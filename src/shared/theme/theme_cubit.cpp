/*
 * Publishes the user's appearance choices as state and keeps them in a settings source.
 * Construction starts one read, whose result replaces the default state. The setters emit first
 * and write afterwards, so listeners need not wait for storage, and a failed read or write leaves
 * the published state as it is.
 */
#include "shared/theme/theme_cubit.h"

#include "core/logging/logger.h"

namespace quelta {

namespace {
const Logger& logger() {
  static const Logger instance(QStringLiteral("ThemeCubit"));
  return instance;
}
}  // namespace

ThemeCubit::ThemeCubit(std::shared_ptr<ThemeSettingsSource> settings)
    : Cubit<ThemeState>(ThemeState{}), settings_(std::move(settings)) {
  // The future is taken and the promise started before loadTheme is called, because the coroutine
  // begins running inside this constructor and can finish the promise before returning.
  auto done = std::make_shared<QPromise<void>>();
  initialLoad_ = done->future();
  done->start();
  QCoro::Task<void> running = loadTheme(done);
}

QCoro::Task<void> ThemeCubit::loadTheme(std::shared_ptr<QPromise<void>> done) {
  // The promise is finished on every path, so start-up never waits forever on a broken store.
  struct Finish {
    std::shared_ptr<QPromise<void>> promise;
    ~Finish() { promise->finish(); }
  } finish{std::move(done)};
  // The cubit may be destroyed while the read is suspended. The local pointer keeps the source
  // alive until then, and the guard is checked before any member is used again.
  const LifetimeGuard alive = guard();
  std::shared_ptr<ThemeSettingsSource> settings = settings_;
  try {
    const Result<ThemeSettings> read = co_await settings->readTheme();
    if (!alive)
      co_return;
    if (!read) {
      logger().warning(QStringLiteral("Theme load failed; keeping the default: ") + read.error().message);
      co_return;
    }
    emit(ThemeState{fromSettingsString(read->themeMode), read->darkVariant, read->knowledgeEditorBackground});
  } catch (...) {
    logger().error(QStringLiteral("Theme load threw; keeping the default"),
                   describeException(std::current_exception()));
  }
}

QCoro::Task<void> ThemeCubit::store(ThemeField field) {
  // This copy keeps the source alive for the whole write, and nothing after the await touches the
  // cubit.
  std::shared_ptr<ThemeSettingsSource> settings = settings_;
  try {
    // A failed write is dropped: the published choice stays for this run.
    const Result<void> written = co_await settings->writeField(field);
    (void)written;
  } catch (...) {
  }
}

QCoro::Task<void> ThemeCubit::setTheme(AppThemeMode mode) {
  emit(state().copyWith(mode));
  co_await store(mode);
}

QCoro::Task<void> ThemeCubit::setDarkVariant(DarkVariant variant) {
  // Arguments go by position; nullopt leaves the mode unchanged.
  emit(state().copyWith(std::nullopt, variant));
  co_await store(variant);
}

QCoro::Task<void> ThemeCubit::setKnowledgeEditorBackground(KnowledgeEditorBackground background) {
  emit(state().copyWith(std::nullopt, std::nullopt, background));
  co_await store(background);
}

}  // namespace quelta
