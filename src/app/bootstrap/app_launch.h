#pragma once

#include "app/bootstrap/app_runtime.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QQuickWindow>
#include <QTimer>

#include <chrono>
#include <optional>

class QQmlApplicationEngine;
class QQmlComponent;

namespace quelta {

// The way from main() to the app's window. Loading that window's views and building the account's
// services take a noticeable moment, so a small start window with the logo shows first, in the
// background of the theme this device showed last. The files of the app's window and its views are read
// on the QML engine's loading thread as soon as the start window is made, while it draws and while the
// account's services are built; the start begins once the start window has drawn, and the app's window
// is made once both that and the reading are done (the start's window step waits for it). The start
// window goes once the app's window has drawn its own first frame: there is always something on screen,
// and never both for longer than a frame.
class AppLaunch final : public QObject {
  Q_OBJECT

 public:
  // How long the start window may take to draw before the start goes on without waiting for it.
  static constexpr std::chrono::milliseconds kStartWindowWait{300};

  AppLaunch(QQmlApplicationEngine& engine, AppRuntime& runtime, QObject* parent = nullptr);
  ~AppLaunch() override;

  // Shows the start window; the rest follows from the event loop.
  void begin();

  QQuickWindow* startWindow() const { return startWindow_; }
  QQuickWindow* appWindow() const { return appWindow_; }

  // The background the start window takes, as the device last showed it; the theme's light default when
  // nothing was kept or the file cannot be read.
  static QColor keptBackground(const QString& preferencesPath);

 Q_SIGNALS:
  // The app's window is loaded (null when its file failed) and the start has begun.
  void appWindowLoaded(QQuickWindow* window);

 private:
  void loadAppWindow();
  void makeAppWindow();
  void closeStartWindowWhenDrawn();
  void keepBackground();

  QQmlApplicationEngine& engine_;
  AppRuntime& runtime_;
  QPointer<QQuickWindow> startWindow_;
  QPointer<QQuickWindow> appWindow_;
  QTimer startWindowWait_;
  QPointer<QQmlComponent> appWindowFile_;
  QPromise<void> appWindowMade_;
  std::optional<QCoro::Task<bool>> starting_;
  bool loading_ = false;
};

}  // namespace quelta
