/*
 * Passes the window calls on to a DesktopWindowService. init() and reattach() look the window up
 * at the time of the call, so with no window present they finish without doing anything.
 */
#include "app/di/app_desktop_window.h"

#include <QGuiApplication>

namespace quelta {

AppDesktopWindow::AppDesktopWindow(DesktopSessionStore& store, WindowLookup window)
    : service_(store), window_(std::move(window)) {}

QCoro::Task<void> AppDesktopWindow::init() {
  if (QWindow* window = window_())
    service_.init(window);
  co_return;
}

QCoro::Task<void> AppDesktopWindow::reattach() {
  if (QWindow* window = window_())
    service_.reattach(window);
  co_return;
}

QCoro::Task<void> AppDesktopWindow::dispose() {
  // Writes a capture still waiting now, while the account's database is open.
  service_.dispose();
  co_return;
}

QWindow* AppDesktopWindow::findAppWindow() {
  // The cast gives null for a missing or non-GUI application, which has no windows.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    return nullptr;
  for (QWindow* window : QGuiApplication::topLevelWindows()) {
    if (window->objectName() == QStringLiteral("appWindow"))
      return window;
  }
  return nullptr;
}

}  // namespace quelta
