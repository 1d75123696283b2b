/*
 * Clones an unrecognised block, setting the new id in its raw JSON too, since that is what gets
 * written.
 */
#include "features/knowledge_base/models/unknown_block.h"

namespace quelta {

BlockPtr UnknownBlock::cloneWithFreshIds() const {
  const QString newId = freshId();
  Json copy = raw;
  copy["id"] = toStdString(newId);
  return std::make_shared<const UnknownBlock>(std::move(copy), newId);
}

}  // namespace quelta
