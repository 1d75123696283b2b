#pragma once

#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

namespace quelta {

class NowPulseTicker;

// The glow of a now dot (`value`, 0..1, see nowPulseAt), on the dot's own phase from the moment the pulse
// was made. It steps at most 15 times a second on one ticker that every pulse of the engine shares, so all
// the dots on screen together redraw the window at most 15 times a second rather than at the display's rate.
//
// It runs only while `active` (the host's condition: the dot shows) holds. Stopped, the glow stands still;
// started again, it takes the value of its phase at once.
class NowPulse : public QObject, public QQmlParserStatus {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
  Q_PROPERTY(bool running READ running NOTIFY runningChanged)
  Q_PROPERTY(double value READ value NOTIFY valueChanged)

 public:
  explicit NowPulse(QObject* parent = nullptr);
  ~NowPulse() override;

  bool active() const { return active_; }
  void setActive(bool active);
  bool running() const { return running_; }
  double value() const { return value_; }

  // One step of the ticker: the value of the pulse's phase now.
  void step();

 Q_SIGNALS:
  void activeChanged();
  void runningChanged();
  void valueChanged();

 private:
  void classBegin() override {}
  void componentComplete() override;
  void refresh();

  bool complete_ = false;
  bool active_ = true;
  bool running_ = false;
  double value_ = 0;
  QElapsedTimer age_;
  QPointer<NowPulseTicker> ticker_;
};

// Steps every running pulse of its engine together, and runs only while one runs.
class NowPulseTicker : public QObject {
  Q_OBJECT

 public:
  // The ticker of the engine `pulse` belongs to (of the application when it has none), made on first use.
  static NowPulseTicker* of(const QObject* pulse);

  explicit NowPulseTicker(QObject* parent);

  void add(NowPulse* pulse);
  void remove(NowPulse* pulse);

 private:
  void tick();

  QList<NowPulse*> pulses_;
  QTimer timer_;
};

}  // namespace quelta
