/*
 * Keeps a glow value moving for each pulse that is active and in view, stepped by a shared timer.
 * Changes of item, window or activity, and each frame of the window, lead to refresh(), which adds
 * the pulse to the ticker or takes it off. The value comes from the time elapsed since
 * construction, so standing still does not shift the phase.
 */
#include "shared/timeline/now_pulse.h"

#include "shared/timeline/timeline_layers.h"

#include <QCoreApplication>
#include <QQmlEngine>

namespace quelta {

NowPulse::NowPulse(QObject* parent) : QObject(parent) {
  age_.start();
}

// The ticker holds plain pointers, so a pulse must leave its list before it goes.
NowPulse::~NowPulse() {
  if (ticker_)
    ticker_->remove(this);
}

void NowPulse::setActive(bool active) {
  if (active_ == active)
    return;
  active_ = active;
  Q_EMIT activeChanged();
  refresh();
}

void NowPulse::setItem(QQuickItem* item) {
  if (item_ == item)
    return;
  for (const QMetaObject::Connection& c : std::as_const(itemConnections_))
    disconnect(c);
  itemConnections_.clear();
  item_ = item;
  hasItem_ = item != nullptr;
  if (item) {
    itemConnections_ << connect(item, &QQuickItem::windowChanged, this, [this] {
      watchWindow();
      refresh();
    });
    itemConnections_ << connect(item, &QQuickItem::visibleChanged, this, &NowPulse::refresh);
    // QPointers to the item already read null when destroyed is emitted, so refresh() finds no
    // item and stops the pulse.
    itemConnections_ << connect(item, &QObject::destroyed, this, &NowPulse::refresh);
  }
  Q_EMIT itemChanged();
  watchWindow();
  refresh();
}

void NowPulse::watchWindow() {
  QQuickWindow* window = item_ ? item_->window() : nullptr;
  if (window_ == window)
    return;
  for (const QMetaObject::Connection& c : std::as_const(windowConnections_))
    disconnect(c);
  windowConnections_.clear();
  window_ = window;
  if (window) {
    // This signal comes on the GUI thread before the frame is synchronised for rendering, so a
    // value set here still shows in that frame.
    windowConnections_ << connect(window, &QQuickWindow::afterAnimating, this, &NowPulse::refresh);
    windowConnections_ << connect(window, &QWindow::visibleChanged, this, &NowPulse::refresh);
  }
}

void NowPulse::componentComplete() {
  // Until this is set refresh() keeps the pulse stopped, so properties assigned during loading
  // cannot start it early.
  complete_ = true;
  watchWindow();
  refresh();
}

bool NowPulse::itemInView() const {
  if (!hasItem_)
    return true;
  if (!item_)
    return false;
  const QQuickWindow* window = item_->window();
  if (!window || !window->isVisible() || !item_->isVisible())
    return false;
  // The item's box in scene coordinates is cut by the window, then by each clipping ancestor; an
  // empty rest means it is out of view.
  QRectF seen = item_->mapRectToScene(item_->boundingRect()).intersected(QRectF(QPointF(), window->size()));
  for (const QQuickItem* at = item_; at && !seen.isEmpty(); at = at->parentItem()) {
    if (at->opacity() <= 0)
      return false;
    if (at != item_ && at->clip())
      seen = seen.intersected(at->mapRectToScene(at->clipRect()));
  }
  return !seen.isEmpty();
}

void NowPulse::refresh() {
  const bool run = complete_ && active_ && itemInView();
  // This runs on every frame, so the usual case of no change ends here.
  if (run == running_)
    return;
  if (!ticker_)
    ticker_ = NowPulseTicker::of(this);
  // Set before step() emits: a handler that deactivates the pulse then finds it running and takes
  // it off the ticker.
  running_ = run;
  if (run) {
    ticker_->add(this);
    // The phase went on while the pulse stood: the glow takes its value now, not one step late.
    step();
  } else {
    ticker_->remove(this);
  }
  Q_EMIT runningChanged();
}

void NowPulse::step() {
  const double value = nowPulseAt(age_.elapsed());
  if (value == value_)
    return;
  value_ = value;
  Q_EMIT valueChanged();
}

NowPulseTicker* NowPulseTicker::of(const QObject* pulse) {
  QObject* owner = qmlEngine(pulse);
  if (!owner)
    owner = QCoreApplication::instance();
  // Being a direct child of the engine is what lets later pulses find the same ticker.
  if (auto* found = owner->findChild<NowPulseTicker*>(QString(), Qt::FindDirectChildrenOnly))
    return found;
  return new NowPulseTicker(owner);
}

NowPulseTicker::NowPulseTicker(QObject* parent) : QObject(parent) {
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(kNowPulseStepMs);
  connect(&timer_, &QTimer::timeout, this, &NowPulseTicker::tick);
}

void NowPulseTicker::add(NowPulse* pulse) {
  if (!pulses_.contains(pulse))
    pulses_.append(pulse);
  if (!timer_.isActive())
    timer_.start();
}

void NowPulseTicker::remove(NowPulse* pulse) {
  pulses_.removeAll(pulse);
  if (pulses_.isEmpty())
    timer_.stop();
}

void NowPulseTicker::tick() {
  // A step may stop another pulse (a binding that hides its dot): only those still running step.
  const QList<NowPulse*> pulses = pulses_;
  for (NowPulse* pulse : pulses) {
    // A pulse destroyed during this tick has left the list as well, so its pointer in the copy is
    // not followed.
    if (pulses_.contains(pulse))
      pulse->step();
  }
}

}  // namespace quelta
