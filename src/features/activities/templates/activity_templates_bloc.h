/*
 * Declares the state holder that joins the five template use cases to one observable state. Events
 * enter through onEvent(), and the watch event must have been handled once before lists flow in.
 */
#pragma once

#include "core/domain/id_generator.h"
#include "core/state/bloc.h"
#include "features/activities/templates/activity_template_use_cases.h"
#include "features/activities/templates/activity_templates_state.h"

#include <memory>

namespace quelta {

// The shared state holder of the active workspace's templates. Writes emit only on failure: the changed
// list arrives with the watch.
class ActivityTemplatesBloc final : public Bloc<ActivityTemplatesEvent, ActivityTemplatesState> {
 public:
  ActivityTemplatesBloc(std::shared_ptr<AddActivityTemplate> addTemplate,
                        std::shared_ptr<DeleteActivityTemplate> deleteTemplate,
                        std::shared_ptr<ReorderActivityTemplates> reorderTemplates,
                        std::shared_ptr<UpdateActivityTemplate> updateTemplate,
                        std::shared_ptr<WatchActivityTemplates> watchTemplates,
                        IdGenerator newId = &randomUuidV4);
  ~ActivityTemplatesBloc() override;

  void close() override;

 protected:
  QCoro::Task<void> onEvent(ActivityTemplatesEvent event) override;

 private:
  void onWatch();
  // Defined in the .cpp, so it can be used only there: with ActivityTemplate for adding and
  // updating, with void for deleting and reordering.
  template <typename T>
  QCoro::Task<void> report(QCoro::Task<Result<T>> write);

  std::shared_ptr<AddActivityTemplate> addTemplate_;
  std::shared_ptr<DeleteActivityTemplate> deleteTemplate_;
  std::shared_ptr<ReorderActivityTemplates> reorderTemplates_;
  std::shared_ptr<UpdateActivityTemplate> updateTemplate_;
  std::shared_ptr<WatchActivityTemplates> watchTemplates_;
  // Called only for an added template whose id is empty; a caller may pass its own generator in
  // place of random UUIDs.
  IdGenerator newId_;
  // Null until the first watch event and again after close(); onWatch() reads a set pointer as
  // already following.
  std::shared_ptr<StreamSubscription> subscription_;
};

}  // namespace quelta
