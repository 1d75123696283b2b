/*
 * Declares the database-backed template repository. It works on a database and an active workspace
 * that it only refers to, and takes its time from a replaceable clock.
 */
#pragma once

#include "core/database/activity_template_model.h"
#include "core/logging/logger.h"
#include "core/time/clock.h"
#include "features/activities/templates/activity_templates_repository.h"

#include <memory>

namespace quelta {

class AppDatabase;
class ActiveWorkspace;

class ActivityTemplatesRepositoryImpl final : public ActivityTemplatesRepository {
 public:
  ActivityTemplatesRepositoryImpl(AppDatabase& database, ActiveWorkspace& workspace,
                                  std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>());

  Stream<QList<ActivityTemplate>> watchTemplates() override;
  QCoro::Task<Result<ActivityTemplate>> addTemplate(ActivityTemplate activityTemplate) override;
  QCoro::Task<Result<ActivityTemplate>> updateTemplate(ActivityTemplate activityTemplate) override;
  QCoro::Task<Result<void>> deleteTemplate(QString id) override;
  QCoro::Task<Result<void>> reorderTemplates(QStringList ids) override;

  // Needs no instance, which lets the watch stream use it as a plain mapping function.
  static QList<ActivityTemplate> sorted(const QList<ActivityTemplateModel>& models);

 private:
  // Not owned: the database and the workspace must both outlive this object.
  AppDatabase& database_;
  ActiveWorkspace& workspace_;
  // Read for updates and reorders; adding keeps the times it is given.
  std::shared_ptr<const Clock> clock_;
  Logger logger_{QStringLiteral("ActivityTemplatesRepository")};
};

}  // namespace quelta
