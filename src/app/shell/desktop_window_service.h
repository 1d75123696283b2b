#pragma once

#include "app/shell/window_placement.h"
#include "core/logging/logger.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <functional>

namespace quelta {

class DesktopSessionStore;

// The one desktop window's frame and placement: opened where the user left it (when that still fits a
// connected screen), frameless (the tab strip is its title bar), at least 720 × 560, and its placement
// saved into the account's session store 400 ms after the last move or resize and at once on a change
// of the maximised or full-screen state.
class DesktopWindowService : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the wiring of an account's services")
  Q_PROPERTY(bool isMaximized READ isMaximized NOTIFY isMaximizedChanged)
  Q_PROPERTY(bool isFullScreen READ isFullScreen NOTIFY isFullScreenChanged)

 public:
  static constexpr QSize kDefaultSize{1200, 800};
  static constexpr QSize kMinimumSize{720, 560};
  static constexpr std::chrono::milliseconds kCaptureDelay{400};

  using ScreenList = std::function<QList<ScreenArea>()>;
  // The screens the window system reports now.
  static QList<ScreenArea> connectedScreens();

  explicit DesktopWindowService(DesktopSessionStore& store, ScreenList screens = connectedScreens,
                                std::chrono::milliseconds captureDelay = kCaptureDelay,
                                QObject* parent = nullptr);
  ~DesktopWindowService() override;

  bool isMaximized() const { return isMaximized_; }
  bool isFullScreen() const { return isFullScreen_; }

  // Frames, places and shows the window, then follows its moves, resizes and state changes.
  void init(QWindow* window);
  // After an account switch: the window stays where it is; its state is read and followed again.
  void reattach(QWindow* window);
  // Stops following the window. A capture still waiting is made at once, while the account's database is
  // still open, and nothing is written after this returns.
  void dispose();

 Q_SIGNALS:
  void isMaximizedChanged();
  void isFullScreenChanged();

 private:
  void listen(QWindow* window);
  void readFlags();
  void onStateChanged();
  void scheduleCapture();
  void captureNow();

  DesktopSessionStore& store_;
  ScreenList screens_;
  QPointer<QWindow> window_;
  QTimer captureTimer_;
  QList<QMetaObject::Connection> connections_;
  bool isMaximized_ = false;
  bool isFullScreen_ = false;
  Logger log_{QStringLiteral("DesktopWindowService")};
};

}  // namespace quelta
