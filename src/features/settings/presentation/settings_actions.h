#pragma once

#include "core/services/backup/backup_service.h"

#include <nlohmann/json.hpp>

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace quelta {

// What the account section shows of the sign-in: the answer of the last query.
struct SignInState {
  bool signedIn = false;
  bool guest = false;
  std::optional<QString> userName;
  std::optional<QString> userEmail;
  bool operator==(const SignInState&) const = default;
};

struct AuthQueries {
  std::function<QCoro::Task<bool>()> isAuthenticated;
  std::function<QCoro::Task<bool>()> isGuestMode;
  // The profile's "user" object; none when the query failed.
  std::function<QCoro::Task<std::optional<nlohmann::json>>()> getProfile;
};

// Asks who is signed in, starting from `current`. A guest keeps the name and e-mail it had; a failed
// profile query counts as signed in with the old name and e-mail. Gives none when the host stopped being
// shown (`shown` is asked after every answer) or when the first questions failed, so nothing changes.
QCoro::Task<std::optional<SignInState>> loadSignInState(AuthQueries queries, SignInState current,
                                                        std::function<bool()> shown);

// A toast of the data section.
struct DataFeedback {
  enum class Kind { success, info, error };
  Kind kind = Kind::info;
  QString text;
  bool operator==(const DataFeedback&) const = default;
};

// Saves a backup; a success names the file, a cancel or a failure says nothing, a thrown error says so.
QCoro::Task<std::optional<DataFeedback>> exportData(std::function<QCoro::Task<BackupResult>()> exportBackup,
                                                    bool russian);

struct ImportSteps {
  std::function<QCoro::Task<BackupResult>()> importBackup;
  std::function<QCoro::Task<void>()> forgetSyncWatermarks;
};
// Restores a backup and, after a success, forgets the sync cursors so the next sync pulls everything;
// that runs whatever became of the screen. Anything but a success reads as cancelled.
QCoro::Task<DataFeedback> importData(ImportSteps steps, bool russian);

// The steps of "Delete everything", each throwing on failure.
struct ResetSteps {
  std::function<QCoro::Task<void>()> disableSync;
  std::function<QCoro::Task<void>()> clearAllData;
  std::function<QCoro::Task<void>()> forgetSyncWatermarks;
  std::function<QCoro::Task<void>()> logout;
  std::function<QCoro::Task<void>()> resetWelcome;
  std::function<QCoro::Task<void>()> switchAccount;
};
// Runs the steps in order and stops at the first that throws, giving "Reset error: …". The account switch
// runs even when the screen has gone: without it the app would stay in the old account's scope after its
// data, sign-in and sync switch are gone.
QCoro::Task<std::optional<QString>> performReset(ResetSteps steps, bool russian);

}  // namespace quelta
