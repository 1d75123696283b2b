#pragma once

#include "features/activities/presentation/activity_values.h"
#include "features/activities/presentation/list/activity_list_sections.h"
#include "shared/widgets/keyed_list_model.h"

#include <QtQml/qqmlregistration.h>
#include <QDateTime>
#include <QHash>
#include <QVariantList>

namespace quelta {

// The rows of the activities list of one day: section titles and activity rows, in the desktop order
// ("Overdue", the day, "No date") or the compact one (the day, "Overdue", "No date"). Rows change in
// place (inserted, removed, moved, updated by key), so a list over it can animate what leaves. The
// sections are worked out again only when the data, the day or the completed view change; the expand
// state empties on a new day.
class ActivityListModel : public KeyedListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(quelta::ActivitiesSnapshotValue snapshot READ snapshot WRITE setSnapshot NOTIFY inputsChanged)
  Q_PROPERTY(QDateTime day READ day WRITE setDay NOTIFY inputsChanged)
  Q_PROPERTY(QDateTime today READ today WRITE setToday NOTIFY inputsChanged)
  Q_PROPERTY(bool showCompleted READ showCompleted WRITE setShowCompleted NOTIFY inputsChanged)
  Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY inputsChanged)
  Q_PROPERTY(bool russian READ russian WRITE setRussian NOTIFY inputsChanged)
  Q_PROPERTY(int noDateCount READ noDateCount NOTIFY rowsChanged)
  Q_PROPERTY(bool empty READ empty NOTIFY rowsChanged)
  Q_PROPERTY(int recomputations READ recomputations NOTIFY rowsChanged)
  // The rows as plain objects with a `key` and the role names, for columns that animate leaving rows.
  Q_PROPERTY(QVariantList rowList READ rowList NOTIFY rowsChanged)

 public:
  enum Role {
    KindRole = Qt::UserRole + 1,  // "title", "row" or "empty"
    KeyRole,
    SectionRole,  // "overdue", "day" or "noDate"
    ActivityRole,
    DepthRole,
    ChildCountRole,
    ExpandedRole,
    ParentTitleRole,
    TextRole,   // a title row's text
    BandRole,   // stands on today's plate
    FirstRole,  // the first title shown
    LastInBandRole,
    NoDateIndexRole,
  };
  Q_ENUM(Role)

  explicit ActivityListModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  ActivitiesSnapshotValue snapshot() const { return snapshot_; }
  void setSnapshot(const ActivitiesSnapshotValue& snapshot);
  QDateTime day() const { return day_; }
  void setDay(const QDateTime& day);
  QDateTime today() const { return today_; }
  void setToday(const QDateTime& today);
  bool showCompleted() const { return showCompleted_; }
  void setShowCompleted(bool showCompleted);
  bool compact() const { return compact_; }
  void setCompact(bool compact);
  bool russian() const { return russian_; }
  void setRussian(bool russian);
  int noDateCount() const { return int(buckets_.noDate.size()); }
  bool empty() const;
  int recomputations() const { return recomputations_; }
  QVariantList rowList() const;

  Q_INVOKABLE void toggleExpand(const QString& id);
  // What the feed's reorder gets when the undated row at `oldIndex` is dropped at slot `newIndex`. The
  // desktop list: every other activity first, then the undated ones in their new order (empty when the
  // indexes fall outside the list).
  Q_INVOKABLE QVariantList noDateReorder(int oldIndex, int newIndex) const;
  // The compact list: the undated ones alone, in their new order.
  Q_INVOKABLE QVariantList noDateOnlyReorder(int oldIndex, int newIndex) const;
  Q_INVOKABLE static bool hasVisibleActivities(const quelta::ActivitiesSnapshotValue& snapshot,
                                               const QDateTime& day, bool showCompleted);

 Q_SIGNALS:
  void inputsChanged();
  void rowsChanged();

 private:
  struct Item {
    QString kind;
    QString key;
    QString section;
    ActivityValue activity;
    int depth = 0;
    int childCount = 0;
    bool expanded = false;
    QString parentTitle;
    QString text;
    bool band = false;
    bool first = false;
    bool lastInBand = false;
    int noDateIndex = -1;
    bool operator==(const Item& other) const;
  };

  void recompute();
  void rebuildRows();
  void apply(QList<Item> next);

  ActivitiesSnapshotValue snapshot_;
  QDateTime day_;
  QDateTime today_;
  bool showCompleted_ = false;
  bool compact_ = false;
  bool russian_ = false;
  bool complete_ = false;
  ActivityListSections::Buckets buckets_;
  QHash<QString, bool> expanded_;
  QList<Item> rows_;
  int recomputations_ = 0;
};

}  // namespace quelta
