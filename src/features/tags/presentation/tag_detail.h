#pragma once

#include "core/async/memo.h"
#include "features/activities/domain/activity_exception_index.h"
#include "features/activities/presentation/activity_values.h"
#include "features/knowledge_base/presentation/knowledge_base_page/knowledge_base_screen.h"
#include "features/tags/presentation/tag_detail_rules.h"
#include "features/tags/presentation/tags_screen.h"

#include <QtQml/qqmlregistration.h>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariantList>

#include <utility>

namespace quelta {

// One tag's detail screen: what carries the tag, the activities section's view and the detail menu. The
// tagged activities and their exceptions are kept between rebuilds while their sources stay the same, so
// the views below get the same lists.
class TagDetail : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(quelta::TagsScreen* screen READ screen WRITE setScreen NOTIFY screenChanged)
  Q_PROPERTY(QString tagId READ tagId WRITE setTagId NOTIFY screenChanged)
  Q_PROPERTY(bool found READ found NOTIFY changed)
  Q_PROPERTY(QString name READ name NOTIFY changed)
  Q_PROPERTY(QString iconName READ iconName NOTIFY changed)
  Q_PROPERTY(QVariant tagColor READ tagColor NOTIFY changed)
  // [{ id, title, description, status, type }]
  Q_PROPERTY(QVariantList activities READ activities NOTIFY changed)
  // The tagged activities and their series' exceptions as the activity views read them: the same value
  // (same revision) until either changes.
  Q_PROPERTY(quelta::ActivitiesSnapshotValue snapshot READ snapshot NOTIFY snapshotChanged)
  // The screen's clock at the last change of the section: the views' "today".
  Q_PROPERTY(QDateTime today READ today NOTIFY sectionChanged)
  // The knowledge base's page records: [{ id, title, parentId, isFavorite, iconName, iconColor, preview }]
  Q_PROPERTY(QVariantList pages READ pages NOTIFY changed)
  // The same pages as rows that change in place, so that a card lifted for a drag stays while the page
  // it carries changes.
  Q_PROPERTY(quelta::KnowledgePageListModel* pageModel READ pageModel CONSTANT)
  Q_PROPERTY(QVariantList favorites READ favorites NOTIFY changed)
  Q_PROPERTY(QString modeKey READ modeKey NOTIFY sectionChanged)
  Q_PROPERTY(int daysCount READ daysCount NOTIFY sectionChanged)
  Q_PROPERTY(int rememberedDaysCount READ rememberedDaysCount NOTIFY sectionChanged)
  Q_PROPERTY(QDateTime startDay READ startDay NOTIFY sectionChanged)
  Q_PROPERTY(int calendarYear READ calendarYear NOTIFY sectionChanged)
  Q_PROPERTY(bool graphShown READ graphShown NOTIFY sectionChanged)

 public:
  explicit TagDetail(QObject* parent = nullptr);
  ~TagDetail() override;

  TagsScreen* screen() const { return screen_; }
  void setScreen(TagsScreen* screen);
  QString tagId() const { return tagId_; }
  void setTagId(const QString& id);

  bool found() const { return tag_.has_value(); }
  QString name() const { return tag_ ? tag_->name : QString(); }
  QString iconName() const;
  QVariant tagColor() const;
  QVariantList activities() const { return activityRows_; }
  ActivitiesSnapshotValue snapshot() const { return snapshot_; }
  QDateTime today() const;
  QVariantList pages() const { return pageRows_; }
  KnowledgePageListModel* pageModel() { return &pageModel_; }
  QVariantList favorites() const;
  QString modeKey() const { return section_.modeKey(); }
  int daysCount() const { return section_.daysCount; }
  int rememberedDaysCount() const { return section_.rememberedDaysCount; }
  QDateTime startDay() const;
  int calendarYear() const { return section_.calendarYear; }
  bool graphShown() const { return graphShown_; }

  const QList<Activity>& taggedActivities() const { return taggedActivities_; }
  const ActivityExceptionIndex& taggedExceptions() const { return taggedExceptions_; }

  Q_INVOKABLE void selectMode(const QString& key);
  Q_INVOKABLE void shiftPage(int delta);
  Q_INVOKABLE void setDaysCount(int count);
  Q_INVOKABLE void chooseDay(const QDateTime& day);
  // The menu's groups: [[{ item, label, icon, selected }]].
  Q_INVOKABLE QVariantList menuGroups(bool russian) const;
  // Runs the chosen entry (an item index, or -1 for a dismissed menu).
  Q_INVOKABLE void dispatch(int item);
  Q_INVOKABLE void toggleFavorite(const QString& pageId);
  Q_INVOKABLE void unfavorite(const QString& pageId);
  Q_INVOKABLE void reorderPages(const QString& draggedId, const QString& targetId);
  // The due date a template gets here: a date-time in the timeline and days views, else undefined.
  Q_INVOKABLE QVariant initialDueDate() const;

 Q_SIGNALS:
  void screenChanged();
  void changed();
  void snapshotChanged();
  void sectionChanged();
  void editTagRequested();
  void favoritesRequested();
  void templatesRequested();

 private:
  void refresh();
  void setFavorite(const QString& pageId, std::optional<bool> value);

  QPointer<TagsScreen> screen_;
  QString tagId_;
  std::optional<Tag> tag_;
  TagActivitiesSection section_;
  bool graphShown_ = false;
  Memo<QList<Activity>, std::pair<QList<Activity>, QString>> activitiesMemo_;
  Memo<ActivityExceptionIndex, std::pair<QList<ActivityException>, QStringList>> exceptionsMemo_;
  QList<Activity> taggedActivities_;
  ActivityExceptionIndex taggedExceptions_;
  ActivitiesSnapshotValue snapshot_;
  quint64 snapshotRevision_ = 0;
  QList<KnowledgeItem> taggedPages_;
  QVariantList activityRows_;
  QVariantList pageRows_;
  KnowledgePageListModel pageModel_;
  QMetaObject::Connection connection_;
};

}  // namespace quelta
