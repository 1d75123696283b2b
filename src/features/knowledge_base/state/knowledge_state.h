#pragma once

#include "core/domain/knowledge_item.h"
#include "shared/l10n/app_localizations.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace quelta {

struct KnowledgeInitial {
  bool operator==(const KnowledgeInitial&) const = default;
};

struct KnowledgeLoading {
  bool operator==(const KnowledgeLoading&) const = default;
};

// The pages in list order. `errorMessage` is the code or text of the last failed command, none after a
// fresh list.
struct KnowledgeLoaded {
  QList<KnowledgeItem> items;
  QList<KnowledgeItem> visibleItems;
  std::optional<QString> errorMessage;

  bool operator==(const KnowledgeLoaded&) const = default;
  std::optional<QString> localizedErrorMessage(const AppLocalizations& l10n) const;
};

// A failure before any list was loaded.
struct KnowledgeError {
  QString message;

  bool operator==(const KnowledgeError&) const = default;
  QString localizedMessage(const AppLocalizations& l10n) const;
};

using KnowledgeState = std::variant<KnowledgeInitial, KnowledgeLoading, KnowledgeLoaded, KnowledgeError>;

// The text of a knowledge failure code in the interface's language; any other text is shown as it is.
QString localizedKnowledgeMessage(const QString& codeOrText, const AppLocalizations& l10n);

}  // namespace quelta
