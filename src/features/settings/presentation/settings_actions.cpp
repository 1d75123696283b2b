/*
 * Carries out the account and data actions of the settings screen as coroutines built from
 * functions the caller supplies. Each action awaits its steps one after another and turns an
 * exception from them into a return value. An empty optional means there is nothing to change or
 * show, except in performReset(), where it means success. Parameters are taken by value, so they
 * live in the coroutine frame and stay valid across each suspension.
 */
#include "features/settings/presentation/settings_actions.h"

#include "core/logging/logger.h"

using namespace Qt::StringLiterals;

namespace quelta {
namespace {

// Gives none for a profile that is not an object, for a missing key and for a value that is not a
// string, a JSON null included.
std::optional<QString> textAt(const nlohmann::json& profile, const char* key) {
  if (!profile.is_object())
    return std::nullopt;
  const auto found = profile.find(key);
  if (found == profile.end() || !found->is_string())
    return std::nullopt;
  return QString::fromStdString(found->get<std::string>());
}

// Throws the stored error again to learn its type. Something not derived from std::exception
// carries no message to read.
QString errorText(std::exception_ptr error) {
  try {
    std::rethrow_exception(std::move(error));
  } catch (const std::exception& caught) {
    return QString::fromUtf8(caught.what());
  } catch (...) {
    return u"unknown error"_s;
  }
}

}  // namespace

QCoro::Task<std::optional<SignInState>> loadSignInState(AuthQueries queries, SignInState current,
                                                        std::function<bool()> shown) {
  bool authenticated = false;
  bool guest = false;
  try {
    auto asking = queries.isAuthenticated();
    authenticated = co_await asking;
    auto askingGuest = queries.isGuestMode();
    guest = co_await askingGuest;
  } catch (...) {
    co_return std::nullopt;
  }
  // The host may have gone while the questions above were awaited.
  if (!shown())
    co_return std::nullopt;
  SignInState next = current;
  next.signedIn = authenticated;
  next.guest = guest;
  // Signed out and guest both end here, without a profile query and with the name and e-mail
  // copied from current.
  if (!authenticated || guest)
    co_return next;
  std::optional<nlohmann::json> profile;
  try {
    auto reading = queries.getProfile();
    profile = co_await reading;
  } catch (...) {
    profile.reset();
  }
  if (!shown())
    co_return std::nullopt;
  next.signedIn = true;
  next.guest = false;
  // A profile that did arrive replaces both fields, so one that lacks a name clears the old name.
  if (profile) {
    next.userName = textAt(*profile, "name");
    next.userEmail = textAt(*profile, "email");
  }
  co_return next;
}

QCoro::Task<std::optional<DataFeedback>> exportData(std::function<QCoro::Task<BackupResult>()> exportBackup,
                                                    bool russian) {
  try {
    auto exporting = exportBackup();
    const BackupResult result = co_await exporting;
    if (!result.success)
      co_return std::nullopt;
    co_return DataFeedback{
        DataFeedback::Kind::success,
        (russian ? u"Данные сохранены: "_s : u"Data saved: "_s) + result.filePath.value_or(QString())};
  } catch (...) {
    co_return DataFeedback{DataFeedback::Kind::error,
                           (russian ? u"Ошибка: "_s : u"Error: "_s) + errorText(std::current_exception())};
  }
}

QCoro::Task<DataFeedback> importData(ImportSteps steps, bool russian) {
  try {
    auto importing = steps.importBackup();
    const BackupResult result = co_await importing;
    if (!result.success)
      co_return DataFeedback{DataFeedback::Kind::info, russian ? u"Импорт отменён"_s : u"Import cancelled"_s};
    // This await sits in the same try, so an error from it gives the error toast as well.
    auto forgetting = steps.forgetSyncWatermarks();
    co_await forgetting;
    co_return DataFeedback{DataFeedback::Kind::success,
                           russian ? u"Данные успешно восстановлены! Перезапустите приложение."_s
                                   : u"Data successfully restored! Please restart the app."_s};
  } catch (...) {
    co_return DataFeedback{DataFeedback::Kind::error,
                           (russian ? u"Ошибка: "_s : u"Error: "_s) + errorText(std::current_exception())};
  }
}

QCoro::Task<std::optional<QString>> performReset(ResetSteps steps, bool russian) {
  static const Logger log(u"Settings"_s);
  try {
    // The pointers spare a copy of each function and point into steps, which lives until the
    // coroutine ends. If the third step throws "disk full", the first two stay done, the last
    // three do not run and the caller gets "Reset error: disk full".
    for (const auto* step : {&steps.disableSync, &steps.clearAllData, &steps.forgetSyncWatermarks,
                             &steps.logout, &steps.resetWelcome, &steps.switchAccount}) {
      auto running = (*step)();
      co_await running;
    }
  } catch (...) {
    const QString text = errorText(std::current_exception());
    log.error(u"Reset failed"_s, text);
    co_return (russian ? u"Ошибка сброса: "_s : u"Reset error: "_s) + text;
  }
  co_return std::nullopt;
}

}  // namespace quelta
