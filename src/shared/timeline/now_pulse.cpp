#include "shared/timeline/now_pulse.h"

#include "shared/timeline/timeline_layers.h"

#include <QCoreApplication>
#include <QQmlEngine>

namespace quelta {

NowPulse::NowPulse(QObject* parent) : QObject(parent) {
  age_.start();
}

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

void NowPulse::componentComplete() {
  complete_ = true;
  refresh();
}

void NowPulse::refresh() {
  const bool run = complete_ && active_;
  if (run == running_)
    return;
  if (!ticker_)
    ticker_ = NowPulseTicker::of(this);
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
    if (pulses_.contains(pulse))
      pulse->step();
  }
}

}  // namespace quelta
