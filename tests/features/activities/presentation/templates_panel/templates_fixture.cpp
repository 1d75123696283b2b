/*
 * Builds the objects templates panel tests run on and translates between plain maps and the typed
 * records. The constructor chains database, workspace, repository, holder and port, then starts
 * the port's watch, so stored templates come back through the same path a user's edits take.
 * Activities bypass the database: they are placed in the fake repository and pushed out on its
 * streams. Reads of stored templates first pass the database barrier.
 */
#include "templates_fixture.h"

#include "core/database/activity_templates_dao.h"

#include <QColor>
#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace quelta::testing {

namespace {

DateTime timeOf(const QVariant& value) {
  return DateTime::fromMillisecondsSinceEpoch(value.toDateTime().toMSecsSinceEpoch());
}

Activity activityOf(const QVariantMap& m) {
  Activity a;
  a.id = m.value(u"id"_s).toString();
  // A map with only a name gives the activity that name as its title; an explicit title wins.
  a.title = m.value(u"title"_s, m.value(u"name"_s)).toString();
  a.createdAt = DateTime::local(2026, 1, 1);
  a.periodicity = static_cast<ActivityPeriodicity>(m.value(u"periodicity"_s, 0).toInt());
  a.type = static_cast<ActivityType>(m.value(u"type"_s, 0).toInt());
  if (m.contains(u"icon"_s))
    a.iconName = m.value(u"icon"_s).toString();
  // The alpha byte is part of the number, so "#ff0000" becomes 0xFFFF0000, 4294901760, which needs
  // more than a signed 32-bit integer.
  if (m.contains(u"color"_s))
    a.colorValue = qint64(QColor(m.value(u"color"_s).toString()).rgba());
  if (m.contains(u"root"_s))
    a.rootSeriesId = m.value(u"root"_s).toString();
  if (m.contains(u"day"_s)) {
    const QDate day = m.value(u"day"_s).toDateTime().date();
    a.dueDate = CalendarDate(day.year(), day.month(), day.day());
  }
  if (m.contains(u"time"_s))
    a.dueTime = timeOf(m.value(u"time"_s));
  if (m.contains(u"endTime"_s))
    a.endTime = timeOf(m.value(u"endTime"_s));
  return a;
}

QVariant dateOf(const std::optional<DateTime>& value) {
  return value ? QVariant(QDateTime::fromMSecsSinceEpoch(value->millisecondsSinceEpoch())) : QVariant();
}

// One pass can queue work for the next, so several are run; this gives the loop turns but waits
// for no particular event.
void spin() {
  for (int i = 0; i < 5; ++i)
    QCoreApplication::processEvents();
}

}  // namespace

TemplatesFixture::TemplatesFixture(QObject* parent) : QObject(parent) {
  // Blocks until the workspace is active, so the repository and the watch below start with it in
  // place.
  QCoro::waitFor(workspace_.setActive(u"w"_s));
  auto clock = std::make_shared<ManualClock>(DateTime::local(2026, 3, 2, 9));
  repository_ = std::make_shared<ActivityTemplatesRepositoryImpl>(*database_.db, workspace_, clock);
  // The last argument makes ids for new templates: "new1", "new2" and so on, predictable for a
  // test.
  templatesBloc_ =
      std::make_unique<ActivityTemplatesBloc>(std::make_shared<AddActivityTemplate>(repository_),
                                              std::make_shared<DeleteActivityTemplate>(repository_),
                                              std::make_shared<ReorderActivityTemplates>(repository_),
                                              std::make_shared<UpdateActivityTemplate>(repository_),
                                              std::make_shared<WatchActivityTemplates>(repository_),
                                              [this] { return u"new"_s + QString::number(++nextId_); });
  port_ = std::make_unique<ActivityTemplatesBlocPort>(
      [this]() -> ActivityTemplatesBloc& { return *templatesBloc_; });
  port_->watch();
  activitiesBloc_ = makeActivitiesBloc(activities_, std::make_shared<SystemClock>());
  feed_ = std::make_unique<ActivitiesFeed>(*activitiesBloc_);
}

TemplatesFixture::~TemplatesFixture() {
  // The feed refers to the activities holder and the port reaches the templates holder, so each
  // goes before its holder is closed.
  feed_.reset();
  activitiesBloc_->close();
  port_.reset();
  templatesBloc_->close();
  database_.barrier();
}

void TemplatesFixture::storeTemplates(const QVariantList& records) {
  qint64 position = 0;
  for (const QVariant& record : records) {
    // The same map feeds both the template and its activity, so the two share an id. Each insert
    // is awaited before the next.
    const QVariantMap m = record.toMap();
    const DateTime at = DateTime::local(2026, 1, 1);
    const ActivityTemplate made{
        m.value(u"id"_s).toString(), m.value(u"name"_s).toString(), position++, activityOf(m), at, at};
    if (!QCoro::waitFor(repository_->addTemplate(made)))
      qWarning("could not store a template");
  }
  database_.barrier();
}

void TemplatesFixture::loadActivities(const QVariantList& records) {
  QList<Activity> activities;
  for (const QVariant& record : records)
    activities.append(activityOf(record.toMap()));
  // Set before the streams emit, so the fake's stored list and the emitted list agree.
  activities_->stored = activities;
  // The feed's watch starts on the event loop; the list goes out once it listens.
  spin();
  activities_->activities.add(activities);
  activities_->exceptions.add({});
  spin();
}

QVariantList TemplatesFixture::activityWrites() const {
  QVariantList out;
  for (const Activity& a : activities_->written)
    out.append(QVariantMap{{u"id"_s, a.id}, {u"due"_s, dateOf(a.dueTime)}, {u"end"_s, dateOf(a.endTime)}});
  return out;
}

QVariantList TemplatesFixture::stored() {
  // The holder learns of writes through its watch, so its state is read only after the barrier.
  database_.barrier();
  QVariantList out;
  for (const ActivityTemplate& t : templatesBloc_->state().templates)
    out.append(QVariantMap{
        {u"id"_s, t.id}, {u"name"_s, t.name}, {u"title"_s, t.activity.title}, {u"sortOrder"_s, t.sortOrder}});
  return out;
}

QStringList TemplatesFixture::storedNames() {
  QStringList out;
  for (const QVariant& row : stored())
    out << row.toMap().value(u"name"_s).toString();
  return out;
}

}  // namespace quelta::testing

#include "moc_templates_fixture.cpp"
