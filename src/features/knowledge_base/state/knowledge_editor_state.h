#pragma once

#include "core/domain/knowledge_item.h"
#include "core/time/date_time.h"
#include "features/knowledge_base/models/page_content.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quelta {

// One open page as its screen shows it.
struct KnowledgeEditorState {
  QString id;
  QString title;        // as typed
  PageContent content;  // the page document, as its JSON text or as the editor's snapshot
  QStringList selectedTagIds;
  std::optional<QString> selectedIconName;
  std::optional<qint64> selectedColorValue;
  bool isFavorite = false;
  bool isFullWidth = false;
  bool hideFromGraph = false;
  DateTime createdAt;
  std::optional<DateTime> lastSavedAt;
  bool isDirty = false;
  bool isDeleted = false;             // deleted from this screen; nothing more is saved
  std::optional<KnowledgeItem> item;  // the page as opened; none for a new page
  std::optional<QString> parentId;

  bool operator==(const KnowledgeEditorState&) const = default;

  // A new page (no item) takes `newPageId` and `now`; an opened page takes its fields from the item.
  static KnowledgeEditorState initial(const QStringList& initialTagIds,
                                      const std::optional<KnowledgeItem>& item, const QString& newPageId,
                                      const DateTime& now);
};

}  // namespace quelta
