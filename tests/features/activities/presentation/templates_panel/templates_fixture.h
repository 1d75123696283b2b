#pragma once

#include "../../activities_bloc_over_fake.h"
#include "core/database/active_workspace.h"
#include "core/database/database_test_support.h"
#include "features/activities/presentation/activities_feed.h"
#include "features/activities/presentation/templates_panel/activity_templates_bloc_port.h"
#include "features/activities/templates/activity_templates_bloc.h"
#include "features/activities/templates/activity_templates_repository_impl.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

namespace quelta::testing {

// The real templates holder on a fresh SQLite file behind the port the app gives the panel, and the real
// activities holder over the fake repository behind its feed. Templates and activities are made from
// plain maps { id, name / title, periodicity, icon, color, type, root, day, time, endTime }.
class TemplatesFixture : public QObject {
  Q_OBJECT
  Q_PROPERTY(quelta::ActivityTemplatesPort* templates READ templates CONSTANT)
  Q_PROPERTY(quelta::ActivitiesFeed* feed READ feed CONSTANT)

 public:
  explicit TemplatesFixture(QObject* parent = nullptr);
  ~TemplatesFixture() override;

  ActivityTemplatesPort* templates() const { return port_.get(); }
  ActivitiesFeed* feed() const { return feed_.get(); }

  // Stores templates in the given order (positions 0, 1, …) and waits until the holder has them.
  Q_INVOKABLE void storeTemplates(const QVariantList& records);
  Q_INVOKABLE void loadActivities(const QVariantList& records);
  // The activities added or updated through the feed, in order: { id, due, end }, times as Dates.
  Q_INVOKABLE QVariantList activityWrites() const;
  // The stored templates in the holder's order: { id, name, title, sortOrder }.
  Q_INVOKABLE QVariantList stored();
  Q_INVOKABLE QStringList storedNames();
  // Waits for the database's writes and their deliveries.
  Q_INVOKABLE void settle() { database_.barrier(); }

 private:
  TempDatabase database_;
  ActiveWorkspace workspace_{*database_.db};
  std::shared_ptr<ActivityTemplatesRepositoryImpl> repository_;
  std::unique_ptr<ActivityTemplatesBloc> templatesBloc_;
  std::unique_ptr<ActivityTemplatesBlocPort> port_;
  std::shared_ptr<FakeActivitiesRepository> activities_ = std::make_shared<FakeActivitiesRepository>();
  std::unique_ptr<ActivitiesBloc> activitiesBloc_;
  std::unique_ptr<ActivitiesFeed> feed_;
  int nextId_ = 0;
};

}  // namespace quelta::testing
