#pragma once

#include "features/activities/presentation/activity_reschedule_port.h"
#include "features/activities/presentation/activity_values.h"
#include "features/activities/presentation/timeline/timeline_drag_rules.h"

#include <QtQml/qqmlregistration.h>
#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace quelta {

// The drag and selection state of the desktop timeline: the live left, width and group shift of a drag
// (only the blocks that follow them bind to them), the selected blocks, the marquee and Escape, and the
// commit of a finished drag through the rescheduling port. Block keys are "id_dayOffset".
class TimelineDragSelection : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(quelta::ActivityReschedulePort* port READ port WRITE setPort NOTIFY portChanged)
  Q_PROPERTY(QDateTime baseDay READ baseDayValue WRITE setBaseDay NOTIFY rangeChanged)
  Q_PROPERTY(int daysBefore READ daysBefore WRITE setDaysBefore NOTIFY rangeChanged)
  Q_PROPERTY(int daysAfter READ daysAfter WRITE setDaysAfter NOTIFY rangeChanged)
  // The strip's horizontal scroll offset, so a block stays under the pointer while the strip scrolls.
  Q_PROPERTY(double scrollOffset READ scrollOffset WRITE setScrollOffset NOTIFY scrollOffsetChanged)
  Q_PROPERTY(double dragLeft READ dragLeft NOTIFY dragLeftChanged)
  Q_PROPERTY(double dragWidth READ dragWidth NOTIFY dragWidthChanged)
  Q_PROPERTY(double groupDx READ groupDx NOTIFY groupDxChanged)
  Q_PROPERTY(QVariant marqueeRect READ marqueeRectValue NOTIFY marqueeRectChanged)
  Q_PROPERTY(QStringList selectedKeys READ selectedKeys NOTIFY selectionChanged)
  Q_PROPERTY(bool dragInProgress READ dragInProgress NOTIFY dragStateChanged)
  Q_PROPERTY(bool groupDrag READ groupDrag NOTIFY dragStateChanged)
  Q_PROPERTY(QString draggedId READ draggedId NOTIFY dragStateChanged)
  Q_PROPERTY(int draggedDayOffset READ draggedDayOffset NOTIFY dragStateChanged)
  // Watch Escape on every key press of the application (never consuming it).
  Q_PROPERTY(bool escapeClears READ escapeClears WRITE setEscapeClears NOTIFY escapeClearsChanged)

 public:
  // QML's spelling of TimelineBlockDragMode; the same values as TimelineDragSurface.Mode.
  enum class Mode { Move, ResizeLeft, ResizeRight };
  Q_ENUM(Mode)

  explicit TimelineDragSelection(QObject* parent = nullptr);
  ~TimelineDragSelection() override;

  ActivityReschedulePort* port() const { return port_; }
  void setPort(ActivityReschedulePort* port);
  CalendarDate baseDay() const { return baseDay_; }
  QDateTime baseDayValue() const;
  void setBaseDay(const QDateTime& day);
  void setBaseDay(const CalendarDate& day);
  int daysBefore() const { return daysBefore_; }
  void setDaysBefore(int days);
  int daysAfter() const { return daysAfter_; }
  void setDaysAfter(int days);
  double scrollOffset() const { return scrollOffset_; }
  void setScrollOffset(double offset);
  bool escapeClears() const { return escapeClears_; }
  void setEscapeClears(bool on);

  double dragLeft() const { return dragLeft_; }
  double dragWidth() const { return dragWidth_; }
  double groupDx() const { return groupDx_; }
  std::optional<QRectF> marqueeRect() const { return marqueeRect_; }
  QVariant marqueeRectValue() const { return marqueeRect_ ? QVariant(*marqueeRect_) : QVariant(); }
  QStringList selectedKeys() const { return selection_; }
  bool dragInProgress() const { return dragActivity_.has_value(); }
  bool groupDrag() const { return groupDrag_; }
  QString draggedId() const { return dragActivity_ ? dragActivity_->id : QString(); }
  int draggedDayOffset() const { return dragDayOffset_; }

  // The rows drawn on each day, which the marquee and the group move read.
  void setVisibleByDay(TimelineDayMap visibleByDay) { visibleByDay_ = std::move(visibleByDay); }
  const TimelineDayMap& visibleByDay() const { return visibleByDay_; }
  // Stamps the batch update of a group move; the wall clock unless set.
  void setClock(std::function<DateTime()> clock) { clock_ = std::move(clock); }

  void startDrag(const Activity& activity, double left, double width, TimelineBlockDragMode mode,
                 int dayOffset);
  Q_INVOKABLE void startDrag(const quelta::ActivityValue& activity, double left, double width,
                             quelta::TimelineDragSelection::Mode mode, int dayOffset);
  Q_INVOKABLE void updateDrag(double dx);
  // Re-applies the last travel after the strip scrolled under a held pointer.
  Q_INVOKABLE void reapply();
  Q_INVOKABLE void endDrag(const QString& activityId, int dayOffset);
  // A drag that lost its grab: the preview goes back, nothing is written, the selection stays.
  Q_INVOKABLE void cancelDrag();

  // Replaces the selection wholesale (block keys, in order).
  void setSelectedKeys(const QStringList& keys) { setSelection(keys); }
  Q_INVOKABLE void clearSelection();
  Q_INVOKABLE void startMarquee(double x, double y);
  Q_INVOKABLE void updateMarquee(double x, double y);
  Q_INVOKABLE void endMarquee();
  Q_INVOKABLE bool isSelected(const QString& key) const { return selection_.contains(key); }

 Q_SIGNALS:
  void portChanged();
  void rangeChanged();
  void scrollOffsetChanged();
  void escapeClearsChanged();
  void dragLeftChanged();
  void dragWidthChanged();
  void groupDxChanged();
  void marqueeRectChanged();
  void selectionChanged();
  void dragStateChanged();
  // The plain one-off members of a group move, as activityValue, for the feed's batch update.
  void batchUpdateRequested(const QVariantList& activities);
  // After a group move was written.
  void rescheduled();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setDragLeft(double v);
  void setDragWidth(double v);
  void setGroupDx(double v);
  void setSelection(QStringList keys);
  void resetDragState();
  void commitGroupMove(const TimelineClockShift& shift);
  double stripWidth() const { return (daysBefore_ + daysAfter_ + 1) * 1200.0; }

  QPointer<ActivityReschedulePort> port_;
  CalendarDate baseDay_;
  int daysBefore_ = 7;
  int daysAfter_ = 7;
  double scrollOffset_ = 0;
  bool escapeClears_ = false;
  TimelineDayMap visibleByDay_;
  std::function<DateTime()> clock_;

  std::optional<Activity> dragActivity_;
  int dragDayOffset_ = 0;
  TimelineBlockDragMode dragMode_ = TimelineBlockDragMode::move;
  bool groupDrag_ = false;
  double dragStartLeft_ = 0;
  double dragStartWidth_ = 0;
  double dragStartScroll_ = 0;
  double lastDragDx_ = 0;
  double dragLeft_ = 0;
  double dragWidth_ = 0;
  double groupDx_ = 0;
  QStringList selection_;
  std::optional<QPointF> marqueeOrigin_;
  std::optional<QRectF> marqueeRect_;
};

}  // namespace quelta
