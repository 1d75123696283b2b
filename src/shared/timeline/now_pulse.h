#pragma once

#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>
#include <QElapsedTimer>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

namespace quelta {

class NowPulseTicker;

// The glow of a now dot (`value`, 0..1, see nowPulseAt), on the dot's own phase from the moment the pulse
// was made. It steps at most 15 times a second on one ticker that every pulse of the engine shares, so all
// the dots on screen together redraw the window at most 15 times a second rather than at the display's rate.
//
// It runs only while `active` (the host's own condition) holds and, when `item` is set, that item shows
// and some of it lies inside the window and every clipping item around it: a dot scrolled or clipped away
// asks for no frame. Whether it lies in view is looked at on each frame the window draws, since whatever
// brings it into view or out of it (a scroll, a layout, a page switch) draws one. Out of view the glow
// stands still; back in view it takes the value of its phase at once, before that frame is drawn.
class NowPulse : public QObject, public QQmlParserStatus {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
  Q_PROPERTY(QQuickItem* item READ item WRITE setItem NOTIFY itemChanged)
  Q_PROPERTY(bool running READ running NOTIFY runningChanged)
  Q_PROPERTY(double value READ value NOTIFY valueChanged)

 public:
  explicit NowPulse(QObject* parent = nullptr);
  ~NowPulse() override;

  bool active() const { return active_; }
  void setActive(bool active);
  QQuickItem* item() const { return item_; }
  void setItem(QQuickItem* item);
  bool running() const { return running_; }
  double value() const { return value_; }

  // One step of the ticker: the value of the pulse's phase now.
  void step();

 Q_SIGNALS:
  void activeChanged();
  void itemChanged();
  void runningChanged();
  void valueChanged();

 private:
  void classBegin() override {}
  void componentComplete() override;
  void watchWindow();
  bool itemInView() const;
  void refresh();

  bool complete_ = false;
  bool active_ = true;
  bool running_ = false;
  double value_ = 0;
  QElapsedTimer age_;
  // Whether an item was given: one that has gone since is out of view.
  bool hasItem_ = false;
  QPointer<QQuickItem> item_;
  QPointer<QQuickWindow> window_;
  QPointer<NowPulseTicker> ticker_;
  QList<QMetaObject::Connection> itemConnections_;
  QList<QMetaObject::Connection> windowConnections_;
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
