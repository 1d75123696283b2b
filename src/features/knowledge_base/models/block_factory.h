#pragma once

#include "features/knowledge_base/models/editor_block.h"
#include "shared/l10n/app_localizations.h"

#include <optional>

namespace quelta {

// A new block, with a fresh id, for each kind a user can insert; texts in the interface's language.
BlockPtr createBlock(InsertBlockType type, const AppLocalizations& l10n);

// The plain text of a block, as copied to the clipboard. Without `keepRules` a divider gives "".
QString plainTextForBlock(const BlockPtr& block, bool keepRules = true);

// The first non-blank text the blocks offer, trimmed; a toggle offers its title, not its children.
std::optional<QString> firstLineOfText(const BlockList& blocks);

}  // namespace quelta
