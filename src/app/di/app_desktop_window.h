#pragma once

#include "app/di/account_seams.h"
#include "app/shell/desktop_window_service.h"

#include <QWindow>

#include <functional>

namespace quelta {

// The account's hold on the app's one window: frames and places it at the start, follows it again after
// an account switch, and lets go of it (with its last placement written) before the database closes.
class AppDesktopWindow final : public DesktopWindowHandle {
 public:
  using WindowLookup = std::function<QWindow*()>;

  AppDesktopWindow(DesktopSessionStore& store, WindowLookup window);

  QCoro::Task<void> init() override;
  QCoro::Task<void> reattach() override;
  QCoro::Task<void> dispose() override;

  DesktopWindowService& service() { return service_; }

  // The window main() loaded: the top-level window named "appWindow".
  static QWindow* findAppWindow();

 private:
  DesktopWindowService service_;
  WindowLookup window_;
};

}  // namespace quelta
