#pragma once

#include "core/async/stream.h"
#include "core/domain/tag.h"
#include "core/error/failure.h"

#include <QCoroTask>
#include <QList>
#include <QStringList>

namespace quelta {

// Tags of the active workspace; a tag stored under another workspace counts as missing. Deletes are soft.
class TagsRepository {
 public:
  virtual ~TagsRepository() = default;
  virtual QCoro::Task<Result<Tag>> getTagById(QString id) = 0;
  // Live tags by ascending position (none counts as 0), newer first on equal positions.
  virtual Stream<QList<Tag>> watchTags() = 0;
  virtual QCoro::Task<Result<Tag>> addTag(Tag tag) = 0;
  // Keeps the stored creation time, deleted flag and version.
  virtual QCoro::Task<Result<Tag>> updateTag(Tag tag) = 0;
  // A missing or foreign id writes nothing and succeeds.
  virtual QCoro::Task<Result<void>> deleteTag(QString id) = 0;
  // Position i for the i-th id; a missing or foreign id still uses up its position.
  virtual QCoro::Task<Result<void>> reorderTags(QStringList ids) = 0;
};

}  // namespace quelta
