/*
 * Declares a tag repository that implements the TagsRepository interface over a database and a
 * workspace, with single operations given as QCoro tasks and the tag list as a stream.
 */
#pragma once

#include "core/database/tag_model.h"
#include "core/logging/logger.h"
#include "core/tags/tags_repository.h"
#include "core/time/clock.h"

#include <memory>

namespace quelta {

class AppDatabase;
class ActiveWorkspace;

class TagsRepositoryImpl final : public TagsRepository {
 public:
  TagsRepositoryImpl(AppDatabase& database, ActiveWorkspace& workspace,
                     std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>());

  QCoro::Task<Result<Tag>> getTagById(QString id) override;
  Stream<QList<Tag>> watchTags() override;
  QCoro::Task<Result<Tag>> addTag(Tag tag) override;
  QCoro::Task<Result<Tag>> updateTag(Tag tag) override;
  QCoro::Task<Result<void>> deleteTag(QString id) override;
  QCoro::Task<Result<void>> reorderTags(QStringList ids) override;

  static QList<Tag> activeTags(const QList<TagModel>& models);
  static bool compareTags(const Tag& a, const Tag& b);

 private:
  void logRejected(const QString& id) const;

  // Both are held by reference and have to outlive this object, suspended tasks that use them
  // included; the clock is shared and kept alive from here.
  AppDatabase& database_;
  ActiveWorkspace& workspace_;
  std::shared_ptr<const Clock> clock_;
  Logger logger_{QStringLiteral("TagsRepository")};
};

}  // namespace quelta
