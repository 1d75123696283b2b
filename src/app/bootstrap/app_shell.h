#pragma once

#include "app/bootstrap/app_bootstrap.h"
#include "app/bootstrap/shell_seams.h"
#include "app/router/app_router.h"
#include "core/async/lifetime.h"
#include "core/logging/logger.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>

#include <functional>

namespace quelta {

// The root of what the window shows: the storage screen while the secure store cannot be read, the
// account's content while an account is open, a spinner while the account switches and a failure frame
// when a switch failed. The content is rebuilt whole (a new `generation`) after every switch, so no
// state of the old account's views survives.
class AppShell final : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("main() makes the shell")
  Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
  Q_PROPERTY(bool retrying READ retrying NOTIFY retryingChanged)
  Q_PROPERTY(int generation READ generation NOTIFY phaseChanged)
  Q_PROPERTY(AppRouter* router READ router NOTIFY phaseChanged)
  // What the desktop shell reads from the open account; null unless ready.
  Q_PROPERTY(ShellSeams* seams READ seams NOTIFY phaseChanged)
  // True while the guest choice or the welcome's "Continue" runs; their buttons wait meanwhile.

 public:
  enum class Phase { Starting, StorageUnavailable, StartFailed, Ready, Switching, SwitchFailed };
  Q_ENUM(Phase)

  explicit AppShell(AppBootstrap& bootstrap, QObject* parent = nullptr);
  ~AppShell() override;

  // Runs the start; the phase tells how it ended. True when the account's content can be shown.
  QCoro::Task<bool> start();
  // The storage screen's "Try again": disposes what the failed start built and starts again.
  Q_INVOKABLE void retryStart();
  QCoro::Task<bool> retryStartTask();
  // The one way to change account: after a sign-in, a registration, a guest choice, a log-out or a
  // full data reset. Ignored while a switch runs.
  Q_INVOKABLE void switchAccount();
  QCoro::Task<void> runSwitch(std::function<QCoro::Task<void>()> action);
  // The failure frame's "Log out": clears the session and switches to guest use.
  Q_INVOKABLE void logOut();
  // Sends the router to its first path; the content calls it when it appears.
  Q_INVOKABLE void openInitialPath();

  Phase phase() const { return phase_; }
  bool retrying() const { return retrying_; }
  int generation() const { return generation_; }
  AppRouter* router() const;
  ShellSeams* seams();

 Q_SIGNALS:
  void phaseChanged();
  void retryingChanged();

 private:
  QCoro::Task<bool> startWith(std::function<QCoro::Task<void>()> action);
  void setPhase(Phase phase);

  AppBootstrap& bootstrap_;
  Phase phase_ = Phase::Starting;
  bool retrying_ = false;
  bool busy_ = false;
  int generation_ = 0;
  // Made for the account open when first read; let go of when the phase leaves Ready.
  QPointer<ShellSeams> seams_;
  Logger log_{QStringLiteral("AccountScope")};
  Lifetime lifetime_;
};

}  // namespace quelta
