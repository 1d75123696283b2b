/*
 * Rewrites a page's serialized content so that inline Base64 images become stored attachments
 * named by hash. run skips content that cannot need it, deserializes the rest and hands the blocks
 * to migrateBlocks, which descends into toggles and columns and calls storeInline for each legacy
 * image. A shared counter tells run whether anything changed, and the Alive check is repeated
 * after each put, so the raw store pointer is not used once its owner is gone.
 */
#include "features/knowledge_base/data/legacy_attachment_migration.h"

#include "core/attachments/image_ingest.h"
#include "core/error/validators.h"
#include "core/logging/logger.h"
#include "features/knowledge_base/models/block_serializer.h"
#include "features/knowledge_base/models/column_container_block.h"
#include "features/knowledge_base/models/image_block.h"
#include "features/knowledge_base/models/toggle_block.h"

using namespace Qt::StringLiterals;

namespace quelta::LegacyAttachmentMigration {
namespace {

const Logger& logger() {
  static const Logger instance(u"LegacyAttachmentMigration"_s);
  return instance;
}

// Whether the run may go on: the store and the caller (when it gave its guard) are both still there.
struct Alive {
  LifetimeGuard store;
  std::optional<LifetimeGuard> caller;
  bool operator()() const { return store.alive() && (!caller || caller->alive()); }
};

QCoro::Task<std::optional<QString>> storeInline(QString data, AttachmentWriter* store, Alive alive) {
  // With AbortOnBase64DecodingErrors one malformed character fails the whole decode; the default
  // would skip it and store different bytes.
  const auto decoded =
      QByteArray::fromBase64Encoding(data.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded)
    co_return std::nullopt;  // not Base64: left as it is, silently
  try {
    QCoro::Task<QString> put = store->put(*decoded);
    QString hash = co_await put;
    if (!alive())
      co_return std::nullopt;
    co_return hash;
  } catch (const ImageIngestException& error) {
    logger().warning(u"Left an inline image unconverted: "_s + imageIngestFailureName(error.failure()));
  } catch (const std::exception& error) {
    logger().warning(u"Left an inline image unconverted: "_s + QString::fromUtf8(error.what()));
  } catch (...) {
    logger().warning(u"Left an inline image unconverted: unknown error"_s);
  }
  co_return std::nullopt;
}

// What is left when the run stops midway is thrown away by run.
QCoro::Task<BlockList> migrateBlocks(BlockList blocks, AttachmentWriter* store, Alive alive, int* converted) {
  BlockList out;
  out.reserve(blocks.size());
  for (const BlockPtr& block : blocks) {
    // Repeated for each block, because the one before may have awaited a put during which the
    // store went away.
    if (!alive())
      co_return out;
    if (const ImageBlock* image = blockAs<ImageBlock>(block); image && image->isLegacyInline()) {
      auto storing = storeInline(image->data, store, alive);
      const std::optional<QString> hash = co_await storing;
      if (hash) {
        out.append(image->migratedTo(*hash));
        ++*converted;
      } else {
        out.append(block);
      }
    } else if (const ToggleBlock* toggle = blockAs<ToggleBlock>(block)) {
      auto migrating = migrateBlocks(toggle->children, store, alive, converted);
      BlockList children = co_await migrating;
      // Blocks are shared and const, so a container is rebuilt around its migrated children with
      // its own id and settings kept. This happens even if nothing inside changed; the converted
      // count, not the pointer, reports a change.
      out.append(std::make_shared<const ToggleBlock>(std::move(children), toggle->expanded, toggle->title,
                                                     toggle->id));
    } else if (const ColumnContainerBlock* container = blockAs<ColumnContainerBlock>(block)) {
      ColumnList columns;
      for (const ColumnPtr& column : container->columns) {
        if (!alive())
          co_return out;
        auto migrating = migrateBlocks(column->blocks, store, alive, converted);
        BlockList inner = co_await migrating;
        columns.append(
            std::make_shared<const LayoutColumn>(std::move(inner), column->widthRatio, column->id));
      }
      out.append(std::make_shared<const ColumnContainerBlock>(std::move(columns), container->id));
    } else {
      out.append(block);
    }
  }
  co_return out;
}

}  // namespace

QCoro::Task<std::optional<QString>> run(QString content, AttachmentWriter& store,
                                        std::optional<LifetimeGuard> caller) {
  // A cheap text test that spares parsing. A match proves nothing yet, since the quoted word may
  // stand elsewhere; the converted count decides in the end.
  if (trimmedText(content).isEmpty() || !content.contains(u"\"data\""_s))
    co_return std::nullopt;
  const auto document = BlockSerializer::deserialize(content);
  if (!document)
    co_return std::nullopt;
  // Taken before the first await; the store is reached only through this check afterwards.
  const Alive alive{store.writerGuard(), std::move(caller)};
  int converted = 0;
  auto migrating = migrateBlocks(document->blocks(), &store, alive, &converted);
  BlockList blocks = co_await migrating;
  // If one of three images could not be stored, converted is 2 and the new content is returned
  // with that image still inline.
  if (!alive() || converted == 0)
    co_return std::nullopt;
  co_return BlockSerializer::serialize(document->withBlocks(std::move(blocks)));
}

}  // namespace quelta::LegacyAttachmentMigration
