#pragma once

#include "core/domain/id_generator.h"
#include "core/state/bloc.h"
#include "core/tags/tag_use_cases.h"
#include "features/tags/state/tags_state.h"

#include <memory>

namespace quelta {

// The shared state holder of the active workspace's tags. Each handler reads the state at the moment it
// emits, so results land in the order their writes complete.
class TagsBloc final : public Bloc<TagsEvent, TagsState> {
 public:
  TagsBloc(std::shared_ptr<AddTag> addTag, std::shared_ptr<DeleteTag> deleteTag,
           std::shared_ptr<ReorderTags> reorderTags, std::shared_ptr<UpdateTag> updateTag,
           std::shared_ptr<WatchTags> watchTags, IdGenerator newId = &randomUuidV4);
  ~TagsBloc() override;

  void close() override;

  // The position that sorts before every tag of `tags`.
  static qint64 frontPosition(const QList<Tag>& tags);

 protected:
  QCoro::Task<void> onEvent(TagsEvent event) override;

 private:
  void onWatchStarted();
  QCoro::Task<void> onAdded(Tag tag);
  QCoro::Task<void> onUpdated(Tag tag);
  QCoro::Task<void> onDeleted(QString id);
  QCoro::Task<void> onReordered(QStringList ids);
  void reportFailure(const QString& message);

  std::shared_ptr<AddTag> addTag_;
  std::shared_ptr<DeleteTag> deleteTag_;
  std::shared_ptr<ReorderTags> reorderTags_;
  std::shared_ptr<UpdateTag> updateTag_;
  std::shared_ptr<WatchTags> watchTags_;
  IdGenerator newId_;
  std::shared_ptr<StreamSubscription> subscription_;
};

}  // namespace quelta
