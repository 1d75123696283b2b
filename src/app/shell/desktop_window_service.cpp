/*
 * Restores a window to its stored placement and then records where the user leaves it. init()
 * applies the placement, shows the window and calls listen(), which connects the window's signals.
 * Moves and resizes restart a timer that ends in captureNow(), while a change to or from maximised
 * or full screen is captured at once. Each capture goes to the session store, whose in-memory
 * placement later supplies the normal bounds while the window fills the screen.
 */
#include "app/shell/desktop_window_service.h"

#include "app/shell/desktop_session_store.h"

#include <QGuiApplication>
#include <QScreen>

#include <QCoroTask>

using namespace Qt::StringLiterals;

namespace quelta {

namespace {

// The store has already taken the value; only the outcome of the write is left to report.
QCoro::Task<void> reportFailure(QCoro::Task<Result<void>> write) {
  // The task is held by value in this coroutine, which uses nothing of the service and so can
  // finish after it is gone.
  const Result<void> written = co_await write;
  if (!written)
    Logger(u"DesktopWindowService"_s)
        .warning(u"Failed to persist window placement"_s, written.error().message);
}

}  // namespace

QList<ScreenArea> DesktopWindowService::connectedScreens() {
  QList<ScreenArea> areas;
  // Without a GUI application there are no screens to ask for, and the list stays empty.
  const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app)
    return areas;
  const QScreen* primary = QGuiApplication::primaryScreen();
  for (const QScreen* screen : QGuiApplication::screens())
    areas.append(ScreenArea{screen->geometry(), screen->availableGeometry(), screen == primary});
  return areas;
}

DesktopWindowService::DesktopWindowService(DesktopSessionStore& store, ScreenList screens,
                                           std::chrono::milliseconds captureDelay, QObject* parent)
    : QObject(parent), store_(store), screens_(std::move(screens)) {
  captureTimer_.setSingleShot(true);
  captureTimer_.setInterval(captureDelay);
  connect(&captureTimer_, &QTimer::timeout, this, &DesktopWindowService::captureNow);
}

DesktopWindowService::~DesktopWindowService() {
  // Past its disposal the account's database may be closing: a capture still waiting is dropped here.
  captureTimer_.stop();
  for (const QMetaObject::Connection& connection : std::as_const(connections_))
    disconnect(connection);
}

void DesktopWindowService::init(QWindow* window) {
  const std::optional<WindowPlacement> saved = store_.windowPlacement();
  WindowPlacement placement = saved.value_or(WindowPlacement{});
  // With nothing stored, only the size gets a default; the position stays unknown and is left to
  // placementBounds().
  if (!saved) {
    placement.width = kDefaultSize.width();
    placement.height = kDefaultSize.height();
  }
  window->setFlags(window->flags() | Qt::Window | Qt::FramelessWindowHint);
  window->setMinimumSize(kMinimumSize);
  // The normal bounds are set before the window is shown, so that a maximised or full-screen
  // window has them to return to.
  window->setGeometry(placementBounds(placement, screens_(), kMinimumSize));
  // Full screen wins over maximised.
  if (placement.fullscreen)
    window->showFullScreen();
  else if (placement.maximized)
    window->showMaximized();
  else
    window->show();
  window->requestActivate();
  // Listening starts last, so geometry changes signalled during the setup above schedule no
  // capture.
  listen(window);
}

void DesktopWindowService::reattach(QWindow* window) {
  listen(window);
}

void DesktopWindowService::listen(QWindow* window) {
  // This must come before window_ changes: a capture still waiting belongs to the old window, and
  // its connections have to go before new ones are stored.
  dispose();
  window_ = window;
  readFlags();
  const auto moved = [this] { scheduleCapture(); };
  connections_ = {
      connect(window, &QWindow::xChanged, this, moved),
      connect(window, &QWindow::yChanged, this, moved),
      connect(window, &QWindow::widthChanged, this, moved),
      connect(window, &QWindow::heightChanged, this, moved),
      connect(window, &QWindow::windowStateChanged, this, &DesktopWindowService::onStateChanged),
  };
}

void DesktopWindowService::dispose() {
  for (const QMetaObject::Connection& connection : std::as_const(connections_))
    disconnect(connection);
  connections_.clear();
  // A waiting capture is carried out now rather than lost. It reads window_, which is why the
  // pointer is cleared only afterwards.
  if (captureTimer_.isActive()) {
    captureTimer_.stop();
    captureNow();
  }
  window_.clear();
}

void DesktopWindowService::readFlags() {
  // With no window both flags read as false.
  const Qt::WindowStates states = window_ ? window_->windowStates() : Qt::WindowStates();
  const bool fullScreen = states.testFlag(Qt::WindowFullScreen);
  const bool maximized = states.testFlag(Qt::WindowMaximized);
  if (fullScreen != isFullScreen_) {
    isFullScreen_ = fullScreen;
    Q_EMIT isFullScreenChanged();
  }
  if (maximized != isMaximized_) {
    isMaximized_ = maximized;
    Q_EMIT isMaximizedChanged();
  }
}

void DesktopWindowService::onStateChanged() {
  // readFlags() overwrites the members, so the old values are kept for comparison. A state change
  // that alters neither flag triggers no immediate capture.
  const bool wasMaximized = isMaximized_;
  const bool wasFullScreen = isFullScreen_;
  readFlags();
  if (wasMaximized != isMaximized_ || wasFullScreen != isFullScreen_) {
    // The move and resize that come with the change are part of it, not a placement of their own.
    captureTimer_.stop();
    captureNow();
  }
}

void DesktopWindowService::scheduleCapture() {
  // Starting a running timer restarts it, so a drag gives one capture after the last change. With
  // a delay of 300 ms, changes at 0, 100 and 200 ms lead to a single capture at 500 ms.
  captureTimer_.start();
}

void DesktopWindowService::captureNow() {
  if (!window_) {
    log_.warning(u"Failed to persist window placement"_s, u"the window is gone"_s);
    return;
  }
  const Qt::WindowStates states = window_->windowStates();
  WindowPlacement placement;
  if (states.testFlag(Qt::WindowFullScreen) || states.testFlag(Qt::WindowMaximized)) {
    // The normal bounds stay stored while the window fills the screen.
    const std::optional<WindowPlacement> last = store_.windowPlacement();
    // Without an earlier placement the position stays unknown and the default size is stored,
    // because the current geometry is that of the filled screen.
    placement.x = last ? last->x : std::nullopt;
    placement.y = last ? last->y : std::nullopt;
    placement.width = last ? last->width : kDefaultSize.width();
    placement.height = last ? last->height : kDefaultSize.height();
    placement.fullscreen = states.testFlag(Qt::WindowFullScreen);
    // At most one flag is stored: a window that is both maximised and full screen is saved as full
    // screen only, matching the precedence in init().
    placement.maximized = !placement.fullscreen;
  } else {
    const QRect bounds = window_->geometry();
    placement.x = bounds.x();
    placement.y = bounds.y();
    placement.width = bounds.width();
    placement.height = bounds.height();
  }
  // The store takes the value before its first suspension, so the next capture already finds this
  // placement there.
  reportFailure(store_.saveWindowPlacement(placement));
}

}  // namespace quelta

#include "moc_desktop_window_service.cpp"
