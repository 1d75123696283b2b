#pragma once

#include "features/activities/presentation/activity_reschedule_port.h"
#include "features/activities/presentation/activity_values.h"
#include "features/activities/presentation/compact/compact_day_rules.h"
#include "shared/widgets/keyed_list_model.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QVariantMap>

namespace quelta {

// What the compact day views share: the occurrences resolved once per activity and day (emptied when the
// data changes), the empty state's texts, the undated reorder and the reschedule sheet's answer as times.
class MobileTimelineState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(quelta::ActivitiesSnapshotValue snapshot READ snapshot WRITE setSnapshot NOTIFY snapshotChanged)
  Q_PROPERTY(int computations READ computations NOTIFY snapshotChanged)

 public:
  using QObject::QObject;

  ActivitiesSnapshotValue snapshot() const { return snapshot_; }
  void setSnapshot(const ActivitiesSnapshotValue& snapshot);
  int computations() const { return cache_.computations(); }
  Activity resolve(const Activity& activity, const DateTime& day);

  Q_INVOKABLE quelta::ActivityValue resolveActivity(const quelta::ActivityValue& activity,
                                                    const QDateTime& day);
  // { title, message, button }.
  Q_INVOKABLE static QVariantMap emptyTexts(bool showCompleted, bool hasActivities, bool russian);
  Q_INVOKABLE static QVariantList reorderUntimed(const QVariantList& list, int oldIndex, int newIndex);
  // The sheet's { date, start: { hour, minute }, end } as { start, end } (end undefined without one).
  Q_INVOKABLE static QVariantMap rescheduledTimes(const QVariantMap& answer);
  Q_INVOKABLE static bool hasVisibleTimeline(const quelta::ActivitiesSnapshotValue& snapshot,
                                             const QDateTime& day, bool showCompleted);
  // Sends the sheet's answer through `port` as the new times of `activity` shown on `day`; false when the
  // answer holds no time.
  Q_INVOKABLE static bool reschedule(quelta::ActivityReschedulePort* port,
                                     const quelta::ActivityValue& activity, const QVariantMap& answer,
                                     const QDateTime& day);
  Q_INVOKABLE static bool hasVisibleList(const quelta::ActivitiesSnapshotValue& snapshot,
                                         const QDateTime& day, bool showCompleted);

 Q_SIGNALS:
  void snapshotChanged();

 private:
  ActivitiesSnapshotValue snapshot_;
  ResolvedActivityCache cache_;
};

// The rows of the day column: activity rows and the gap rows between them, changed in place by key, with
// the parents' folding, the last-ended row and the now line from the rows' measured label centres.
class TimelineColumnModel : public KeyedListModel, public QQmlParserStatus {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(quelta::ActivitiesSnapshotValue snapshot READ snapshot WRITE setSnapshot NOTIFY inputsChanged)
  Q_PROPERTY(QDateTime day READ day WRITE setDay NOTIFY inputsChanged)
  Q_PROPERTY(QDateTime now READ now WRITE setNow NOTIFY inputsChanged)
  Q_PROPERTY(bool showCompleted READ showCompleted WRITE setShowCompleted NOTIFY inputsChanged)
  Q_PROPERTY(bool russian READ russian WRITE setRussian NOTIFY inputsChanged)
  Q_PROPERTY(QString timeFormat READ timeFormat WRITE setTimeFormat NOTIFY inputsChanged)
  Q_PROPERTY(quelta::MobileTimelineState* state READ state WRITE setState NOTIFY inputsChanged)
  Q_PROPERTY(bool empty READ empty NOTIFY rowsChanged)
  Q_PROPERTY(QVariantList rowList READ rowList NOTIFY rowsChanged)
  Q_PROPERTY(bool hasNowLine READ hasNowLine NOTIFY nowLineChanged)
  Q_PROPERTY(double nowLineTop READ nowLineTop NOTIFY nowLineChanged)
  Q_PROPERTY(int measurements READ measurements NOTIFY nowLineChanged)

 public:
  enum Role { KeyRole = Qt::UserRole + 1, ValueRole };

  explicit TimelineColumnModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;
  void classBegin() override {}
  void componentComplete() override;

  ActivitiesSnapshotValue snapshot() const { return snapshot_; }
  void setSnapshot(const ActivitiesSnapshotValue& snapshot);
  QDateTime day() const { return day_; }
  void setDay(const QDateTime& day);
  QDateTime now() const { return now_; }
  void setNow(const QDateTime& now);
  bool showCompleted() const { return showCompleted_; }
  void setShowCompleted(bool showCompleted);
  bool russian() const { return russian_; }
  void setRussian(bool russian);
  QString timeFormat() const { return timeFormat_; }
  void setTimeFormat(const QString& timeFormat);
  MobileTimelineState* state() const { return state_; }
  void setState(MobileTimelineState* state);
  bool empty() const { return rows_.isEmpty(); }
  QVariantList rowList() const;
  bool hasNowLine() const { return nowLineTop_.has_value(); }
  double nowLineTop() const { return nowLineTop_.value_or(-1); }
  int measurements() const { return measurements_; }

  Q_INVOKABLE void toggleExpand(const QString& id);
  Q_INVOKABLE bool isExpanded(const QString& id) const { return expanded_.value(id, false); }
  // The label centres measured after layout ({ id: y }); gives whether they were taken (a change over the
  // tolerance, or another set of rows).
  Q_INVOKABLE bool reportLabelCenters(const QVariantMap& centres);
  Q_INVOKABLE static QVariantList dotCentres(double width, bool fromRight);

 Q_SIGNALS:
  void inputsChanged();
  void rowsChanged();
  void nowLineChanged();

 private:
  struct Item {
    QVariantMap value;
    QString key;
    bool operator==(const Item& other) const { return key == other.key && value == other.value; }
  };

  void recompute();
  void updateNowLine();
  void apply(const QList<Item>& next);

  ActivitiesSnapshotValue snapshot_;
  QDateTime day_;
  QDateTime now_;
  bool showCompleted_ = false;
  bool russian_ = false;
  QString timeFormat_;
  QPointer<MobileTimelineState> state_;
  bool complete_ = false;
  QList<Activity> shown_;
  QHash<QString, bool> expanded_;
  QHash<QString, double> centres_;
  std::optional<double> nowLineTop_;
  QList<Item> rows_;
  int measurements_ = 0;
};

// The compact calendar's months, twenty years each way around the anchor month, and the marks of the days
// drawn so far (kept per day until the data changes).
class MobileCalendarModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(quelta::ActivitiesSnapshotValue snapshot READ snapshot WRITE setSnapshot NOTIFY snapshotChanged)
  Q_PROPERTY(QDateTime anchor READ anchor WRITE setAnchor NOTIFY anchorChanged)
  Q_PROPERTY(bool russian READ russian WRITE setRussian NOTIFY russianChanged)
  Q_PROPERTY(int anchorIndex READ anchorIndex CONSTANT)
  Q_PROPERTY(QStringList weekdayLabels READ weekdayLabels NOTIFY russianChanged)
  Q_PROPERTY(int markComputations READ markComputations NOTIFY snapshotChanged)

 public:
  enum Role { MonthStartRole = Qt::UserRole + 1, TitleRole, OffsetRole };

  explicit MobileCalendarModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  ActivitiesSnapshotValue snapshot() const { return snapshot_; }
  void setSnapshot(const ActivitiesSnapshotValue& snapshot);
  QDateTime anchor() const { return anchor_; }
  void setAnchor(const QDateTime& anchor);
  bool russian() const { return russian_; }
  void setRussian(bool russian);
  int anchorIndex() const { return MobileCalendarRules::kMonthsBefore; }
  QStringList weekdayLabels() const { return MobileCalendarRules::weekdayLabels(russian_); }
  int markComputations() const { return marks_.computations(); }

  // The squares of a month: { day (a date, or null for a blank), number, weekend, marked }.
  Q_INVOKABLE QVariantList daysOf(const QDateTime& monthStart);
  Q_INVOKABLE bool isMarked(const QDateTime& day);

 Q_SIGNALS:
  void snapshotChanged();
  void anchorChanged();
  void russianChanged();

 private:
  ActivitiesSnapshotValue snapshot_;
  QDateTime anchor_;
  bool russian_ = false;
  DayMarksCache marks_;
};

// The agenda of one day: its open occurrences as list rows, children folded under their parents (the
// folding forgotten on another day), changed in place by key.
class CalendarAgendaModel : public KeyedListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(quelta::ActivitiesSnapshotValue snapshot READ snapshot WRITE setSnapshot NOTIFY inputsChanged)
  Q_PROPERTY(QDateTime day READ day WRITE setDay NOTIFY inputsChanged)
  Q_PROPERTY(bool russian READ russian WRITE setRussian NOTIFY inputsChanged)
  Q_PROPERTY(QString title READ title NOTIFY inputsChanged)
  Q_PROPERTY(bool empty READ empty NOTIFY rowsChanged)

 public:
  enum Role {
    KeyRole = Qt::UserRole + 1,
    ActivityRole,
    DepthRole,
    ParentTitleRole,
    ChildCountRole,
    ExpandedRole
  };

  explicit CalendarAgendaModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  ActivitiesSnapshotValue snapshot() const { return snapshot_; }
  void setSnapshot(const ActivitiesSnapshotValue& snapshot);
  QDateTime day() const { return day_; }
  void setDay(const QDateTime& day);
  bool russian() const { return russian_; }
  void setRussian(bool russian);
  QString title() const;
  bool empty() const { return rows_.isEmpty(); }

  Q_INVOKABLE void toggleExpand(const QString& id);

 Q_SIGNALS:
  void inputsChanged();
  void rowsChanged();

 private:
  void recompute();

  ActivitiesSnapshotValue snapshot_;
  QDateTime day_;
  bool russian_ = false;
  QHash<QString, bool> expanded_;
  QList<MobileCalendarRules::AgendaRow> rows_;
};

}  // namespace quelta
