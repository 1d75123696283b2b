#pragma once

#include "features/activities/presentation/activity_reschedule_port.h"
#include "features/activities/presentation/activity_values.h"
#include "features/activities/presentation/days/day_activities_projection.h"
#include "features/activities/presentation/days/days_grid_rules.h"
#include "shared/widgets/row_list_model.h"

#include <QtQml/qqmlregistration.h>
#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QQmlParserStatus>
#include <QRectF>
#include <QVariantList>
#include <QVariantMap>

namespace quelta {

// One block of the days grid: one occurrence on one day, placed in grid coordinates.
struct DayGridBlockRow {
  QString key;
  ActivityValue activity;
  QDateTime day;
  int column = 0;
  double top = 0;
  double height = 0;
  double left = 0;
  double width = 0;
  bool past = false;
  bool moving = false;
  bool resizing = false;
  bool completed = false;
  QString parentTitle;
  int childCount = 0;
  QString timeText;
  int z = 0;
  bool operator==(const DayGridBlockRow&) const = default;
};

// The blocks of the days grid and what the user does with them: the shown days, the column width, the
// blocks of every column in their overlap layout, the raised block, and the long-press move and the
// resize, whose drops leave through the reschedule port. Rows change in place; a drag step changes only
// dragRect.
class DaysGridModel : public RowListModel<DayGridBlockRow>, public QQmlParserStatus {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(quelta::ActivitiesSnapshotValue snapshot READ snapshot WRITE setSnapshot NOTIFY inputsChanged)
  Q_PROPERTY(bool showCompleted READ showCompleted WRITE setShowCompleted NOTIFY inputsChanged)
  Q_PROPERTY(QDateTime firstDay READ firstDay WRITE setFirstDay NOTIFY inputsChanged)
  Q_PROPERTY(int dayCount READ dayCount WRITE setDayCount NOTIFY inputsChanged)
  Q_PROPERTY(QDateTime now READ now WRITE setNow NOTIFY nowChanged)
  // The grid's whole width; the column width follows from it.
  Q_PROPERTY(double gridWidth READ gridWidth WRITE setGridWidth NOTIFY inputsChanged)
  Q_PROPERTY(
      double minimumColumnWidth READ minimumColumnWidth WRITE setMinimumColumnWidth NOTIFY inputsChanged)
  // 0 when absent: the columns then take the width the blocks need.
  Q_PROPERTY(int visibleColumns READ visibleColumns WRITE setVisibleColumns NOTIFY inputsChanged)
  Q_PROPERTY(quelta::ActivityReschedulePort* reschedulePort READ reschedulePort WRITE setReschedulePort NOTIFY
                 inputsChanged)

  Q_PROPERTY(QVariantList days READ days NOTIFY layoutChanged)
  Q_PROPERTY(double columnWidth READ columnWidth NOTIFY layoutChanged)
  Q_PROPERTY(double requiredColumnWidth READ requiredColumnWidth NOTIFY layoutChanged)
  Q_PROPERTY(int todayIndex READ todayIndex NOTIFY layoutChanged)
  Q_PROPERTY(bool compact READ compact NOTIFY layoutChanged)
  Q_PROPERTY(QString raisedId READ raisedId NOTIFY stateChanged)
  Q_PROPERTY(QString movingKey READ movingKey NOTIFY stateChanged)
  Q_PROPERTY(QString resizingKey READ resizingKey NOTIFY stateChanged)
  // Where the block being moved or resized is now drawn (left, top, width, height in grid coordinates).
  // A drag step changes this alone, not the block's row: a row change makes the view's delegate model walk
  // every block item it holds, which on a crowded week cost more than the rest of the step.
  Q_PROPERTY(QRectF dragRect READ dragRect NOTIFY dragRectChanged)
  // Rows inserted and rows changed since the start, for tests and benchmarks of the drag steps.
  Q_PROPERTY(int rowsInserted READ rowsInserted NOTIFY countersChanged)
  Q_PROPERTY(int rowsChanged READ rowsChanged NOTIFY countersChanged)

 public:
  enum Role {
    KeyRole = Qt::UserRole + 1,
    ActivityRole,
    DayRole,
    ColumnRole,
    TopRole,
    HeightRole,
    LeftRole,
    WidthRole,
    PastRole,
    MovingRole,
    ResizingRole,
    CompletedRole,
    ParentTitleRole,
    ChildCountRole,
    TimeTextRole,
    ZRole,
  };

  explicit DaysGridModel(QObject* parent = nullptr);

  void classBegin() override { completed_ = false; }
  void componentComplete() override;

  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  ActivitiesSnapshotValue snapshot() const { return snapshot_; }
  void setSnapshot(const ActivitiesSnapshotValue& value);
  bool showCompleted() const { return showCompleted_; }
  void setShowCompleted(bool value);
  QDateTime firstDay() const { return firstDay_; }
  void setFirstDay(const QDateTime& value);
  int dayCount() const { return dayCount_; }
  void setDayCount(int value);
  QDateTime now() const { return now_; }
  void setNow(const QDateTime& value);
  double gridWidth() const { return gridWidth_; }
  void setGridWidth(double value);
  double minimumColumnWidth() const { return minimumColumnWidth_; }
  void setMinimumColumnWidth(double value);
  int visibleColumns() const { return visibleColumns_; }
  void setVisibleColumns(int value);
  ActivityReschedulePort* reschedulePort() const { return port_; }
  void setReschedulePort(ActivityReschedulePort* port);

  QVariantList days() const;
  double columnWidth() const { return columnWidth_; }
  double requiredColumnWidth() const { return requiredWidth_; }
  int todayIndex() const;
  bool compact() const { return dayCount_ > 1; }
  QString raisedId() const { return raisedId_; }
  QString movingKey() const { return move_ ? move_->key : QString(); }
  QString resizingKey() const { return resize_ ? resize_->key : QString(); }
  QRectF dragRect() const { return dragRect_; }
  int rowsInserted() const { return rowsInserted_; }
  int rowsChanged() const { return rowsChanged_; }

  // The row of a key, or -1.
  Q_INVOKABLE int rowOf(const QString& key) const;
  Q_INVOKABLE QVariantMap block(const QString& key) const;

  // A long press on a block began at the pointer's scene position; `scroll` is the vertical scroll offset
  // of the view that scrolls the grid (0 when none).
  Q_INVOKABLE void beginMove(const QString& key, double sceneX, double sceneY, double scroll);
  // Ignored unless `key` is the block being moved (a late call of another block).
  Q_INVOKABLE void updateMove(const QString& key, double sceneX, double sceneY, double scroll);
  Q_INVOKABLE void endMove(const QString& key);
  Q_INVOKABLE void cancelMove();
  Q_INVOKABLE void beginResize(const QString& key, double sceneY);
  Q_INVOKABLE void updateResize(const QString& key, double sceneY);
  Q_INVOKABLE void endResize(const QString& key);
  Q_INVOKABLE void cancelResize();

  Q_INVOKABLE void tapDown(const QString& key, double localY);
  // A tap on a block: raises it when the tapped point lies under another block (true); otherwise the
  // view opens the occurrence (false).
  Q_INVOKABLE bool tapBlock(const QString& key);
  // A tap on empty grid space at column-stack coordinates: { day, dueDate }.
  Q_INVOKABLE QVariantMap emptyTap(double x, double y) const;

 Q_SIGNALS:
  void inputsChanged();
  void nowChanged();
  void layoutChanged();
  void stateChanged();
  void countersChanged();
  void dragRectChanged();

 private:
  struct Move {
    QString key;
    QString id;
    Activity occurrence;
    CalendarDate day;
    int column = 0;
    int dayCount = 1;
    double columnWidth = 0;
    double startX = 0;
    double startY = 0;
    double startScroll = 0;
    double originTop = 0;
    double startHeight = 0;
    double currentTop = 0;
    double offset = 0;
  };
  struct Resize {
    QString key;
    QString id;
    Activity occurrence;
    CalendarDate day;
    double startHour = 0;
    double top = 0;
    double startY = 0;
    double startHeight = 0;
    double currentHeight = 0;
  };
  // One block: its occurrence on its day, at its slot of the day's layout, and what it shows of them. What
  // it shows is kept from one rebuild to the next while the occurrence is the same (the day is in the key):
  // new data changes few occurrences, and working these out again for every block (the local times of its
  // start and end, more than once) cost half as much as projecting the data. The row hands the same
  // activity value on, so comparing it with the row before is one pointer.
  struct Placed {
    ActivityValue activity;
    DayBlockSlot slot;
    CalendarDate day;
    int column = 0;
    HourRange hours;
    double height = 0;
    QString timeText;
    bool completed = false;
    // `past` as of the clock at `pastAt` (milliseconds since the epoch; the lowest when there is none).
    qint64 pastAt = 0;
    bool past = false;

    const Activity& occurrence() const { return activity.activity(); }
  };

  void inputChanged();
  void rebuild();
  // The block of `entry` on the day of `column`, taking what it shows from its block in `previous` while
  // the occurrence there is the same.
  Placed place(const QString& key, const DaySlotEntry& entry, const CalendarDate& day, int column,
               QHash<QString, Placed>& previous, const std::optional<DateTime>& now, qint64 nowMs) const;
  DayGridBlockRow rowFor(const QString& key, const Placed& placed, const QDateTime& day,
                         const DaySlots& slots, const QHash<QString, int>& childCounts, int rank) const;
  void placeMovedRow();
  void placeResizedRow();
  void setDragRect(const DayGridBlockRow& row);

  bool completed_ = true;
  ActivitiesSnapshotValue snapshot_;
  bool showCompleted_ = false;
  QDateTime firstDay_;
  int dayCount_ = 1;
  QDateTime now_;
  double gridWidth_ = 0;
  double minimumColumnWidth_ = 200;
  int visibleColumns_ = 0;
  QPointer<ActivityReschedulePort> port_;

  DayActivitiesProjection projection_;
  QList<CalendarDate> days_;
  double columnWidth_ = 0;
  double requiredWidth_ = 0;
  double titlesRevision_ = -1;
  QHash<QString, QString> titles_;
  QHash<QString, Placed> placed_;
  QHash<qint64, DaySlots> shownSlots_;
  QString raisedId_;
  std::optional<Move> move_;
  std::optional<Resize> resize_;
  QRectF dragRect_;
  QString lastTapKey_;
  double lastTapY_ = 0;
  int rowsInserted_ = 0;
  int rowsChanged_ = 0;
};

// The days grid's measures and texts for its QML views.
class DaysGridQml : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(DaysRules)
  QML_SINGLETON

 public:
  using QObject::QObject;

  Q_INVOKABLE double headerHeight(double textScale) const;
  Q_INVOKABLE double circleSize(double textScale) const;
  Q_INVOKABLE double gridTopInset(double textScale) const;
  // The 24 axis labels in the user's time format ("" while the settings are not loaded: 24-hour) and
  // the app's language.
  Q_INVOKABLE QStringList hourLabels(const QString& timeFormat, bool russian) const;
  Q_INVOKABLE bool isMajorHour(int hour) const { return DaysGridRules::isMajorHour(hour); }
  // How much text a card shows, as one number: the title's line count in the low byte, and the flags.
  // A binding to a number notifies only when it changes, and reading it builds no script object, so a
  // resize step that keeps the plan re-evaluates nothing that reads it and leaves the script heap alone
  // (its collection, over every block of the grid, would land on some step).
  enum LabelPart { TitleLinesMask = 0xff, ShowTime = 0x100, ShowParent = 0x200, InlineTime = 0x400 };
  Q_ENUM(LabelPart)
  Q_INVOKABLE int labelPlan(bool parentCandidate, double availableHeight, double availableWidth,
                            double textScale, double timeFont, double titleFont) const;
  // { titleFont, timeFont, padLeft, padTop, padRight, padBottom }
  Q_INVOKABLE QVariantMap sizes(bool compact) const;
};

}  // namespace quelta
