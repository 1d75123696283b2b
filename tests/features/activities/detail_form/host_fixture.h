#pragma once

#include "../activities_bloc_over_fake.h"
#include "core/domain/activity_template.h"
#include "features/activities/presentation/activities_feed.h"
#include "features/activities/presentation/detail_host/activity_detail_host.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QObject>
#include <QQmlEngine>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

using namespace Qt::StringLiterals;

namespace quelta::testing {

// Keeps the names of the templates the form saves.
class RecordingTemplatesPort final : public ActivityTemplatesPort {
  Q_OBJECT
  Q_PROPERTY(QStringList names MEMBER names_ NOTIFY added)

 public:
  using ActivityTemplatesPort::ActivityTemplatesPort;
  void addTemplate(const ActivityTemplate& activityTemplate) override {
    names_.append(activityTemplate.name);
    Q_EMIT added();
  }

 Q_SIGNALS:
  void added();

 private:
  QStringList names_;
};

// The real activities state holder and feed over a fake repository, for the form host's tests: activities
// are loaded from plain maps { id, title, day (Date), periodicity, parent, tags, status, time (Date) },
// and the writes read back as "kind:id" calls and the written records.
class HostFixture : public QObject {
  Q_OBJECT
  Q_PROPERTY(quelta::ActivitiesFeed* feed READ feed CONSTANT)
  Q_PROPERTY(quelta::ActivityTemplatesPort* templates READ templates CONSTANT)
  Q_PROPERTY(QStringList templateNames READ templateNames)
  Q_PROPERTY(QStringList calls READ calls)

 public:
  explicit HostFixture(QObject* parent = nullptr) : QObject(parent) {
    bloc_ = makeActivitiesBloc(repository_, std::make_shared<SystemClock>());
    feed_ = std::make_unique<ActivitiesFeed>(*bloc_);
    templates_ = std::make_unique<RecordingTemplatesPort>();
  }
  ~HostFixture() override {
    feed_.reset();
    bloc_->close();
  }

  ActivitiesFeed* feed() const { return feed_.get(); }
  ActivityTemplatesPort* templates() const { return templates_.get(); }
  QStringList templateNames() const { return templates_->property("names").toStringList(); }
  QStringList calls() const { return repository_->calls; }

  Q_INVOKABLE void load(const QVariantList& records) {
    QList<Activity> activities;
    for (const QVariant& record : records) {
      const QVariantMap m = record.toMap();
      Activity a;
      a.id = m.value(u"id"_s).toString();
      a.title = m.value(u"title"_s).toString();
      a.createdAt = DateTime::local(2026, 1, 1);
      if (m.contains(u"day"_s)) {
        const QDate d = m.value(u"day"_s).toDateTime().date();
        a.dueDate = CalendarDate(d.year(), d.month(), d.day());
      }
      if (m.contains(u"time"_s))
        a.dueTime = DateTime::fromMillisecondsSinceEpoch(m.value(u"time"_s).toDateTime().toMSecsSinceEpoch());
      a.periodicity = static_cast<ActivityPeriodicity>(m.value(u"periodicity"_s, 0).toInt());
      if (m.contains(u"parent"_s))
        a.parentActivityId = m.value(u"parent"_s).toString();
      a.tagIds = m.value(u"tags"_s).toStringList();
      a.relatedActivityIds = m.value(u"related"_s).toStringList();
      a.status = static_cast<ActivityStatus>(m.value(u"status"_s, 0).toInt());
      activities.append(a);
    }
    repository_->stored = activities;
    // The feed's watch starts on the event loop; the list goes out once it listens.
    for (int i = 0; i < 5; ++i)
      QCoreApplication::processEvents();
    repository_->activities.add(activities);
    repository_->exceptions.add({});
    for (int i = 0; i < 5; ++i)
      QCoreApplication::processEvents();
  }
  Q_INVOKABLE quelta::ActivityValue activity(const QString& id) const {
    return feed_->snapshotValue().find(id);
  }
  // The last record written for `id`: { title, parent, tags }, empty when none was.
  Q_INVOKABLE QVariantMap written(const QString& id) const {
    for (auto it = repository_->written.crbegin(); it != repository_->written.crend(); ++it) {
      if (id.isEmpty() || it->id == id)
        return {{u"id"_s, it->id},
                {u"title"_s, it->title},
                {u"parent"_s, it->parentActivityId.value_or(QString())},
                {u"tags"_s, it->tagIds}};
    }
    return {};
  }

 private:
  std::shared_ptr<FakeActivitiesRepository> repository_ = std::make_shared<FakeActivitiesRepository>();
  std::unique_ptr<ActivitiesBloc> bloc_;
  std::unique_ptr<ActivitiesFeed> feed_;
  std::unique_ptr<RecordingTemplatesPort> templates_;
};

// Makes a fresh fixture per test and keeps it for the run.
class HostFixtures : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  Q_INVOKABLE quelta::testing::HostFixture* make() {
    auto* made = new HostFixture(this);
    QQmlEngine::setObjectOwnership(made, QQmlEngine::CppOwnership);
    return made;
  }
};

}  // namespace quelta::testing
