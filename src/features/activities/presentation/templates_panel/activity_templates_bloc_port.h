#pragma once

#include "core/async/stream.h"
// The form host header reads the feed inline.
#include "features/activities/presentation/activities_feed.h"
#include "features/activities/presentation/detail_host/activity_detail_host.h"

#include <functional>

namespace quelta {

class ActivityTemplatesBloc;

// The templates port over the account's templates holder, asked for the holder only when first used
// (saving a template, or a templates panel that starts watching). Its list is the holder's latest.
class ActivityTemplatesBlocPort : public ActivityTemplatesPort {
  Q_OBJECT

 public:
  ActivityTemplatesBlocPort(std::function<ActivityTemplatesBloc&()> bloc, QObject* parent = nullptr);
  ~ActivityTemplatesBlocPort() override;

  void addTemplate(const ActivityTemplate& activityTemplate) override;
  void watch() override;
  QList<ActivityTemplate> templates() const override { return templates_; }
  void updateTemplate(const ActivityTemplate& activityTemplate) override;
  void deleteTemplate(const QString& id) override;
  void reorderTemplates(const QStringList& ids) override;

 private:
  ActivityTemplatesBloc& bloc();
  void apply(const QList<ActivityTemplate>& templates);

  std::function<ActivityTemplatesBloc&()> makeBloc_;
  ActivityTemplatesBloc* bloc_ = nullptr;
  QList<ActivityTemplate> templates_;
  StreamSubscription subscription_;
  bool watching_ = false;
};

}  // namespace quelta
