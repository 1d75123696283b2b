#pragma once

#include "core/domain/id_generator.h"
#include "core/time/date_time.h"
#include "features/tags/state/tags_state.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace quelta {

namespace TagEditorRules {

// The editor's twelve colours, ARGB, in the order shown.
inline constexpr std::array<qint64, 12> kPalette = {0xFF6366F1, 0xFF8B5CF6, 0xFFEC4899, 0xFFEF4444,
                                                    0xFFF97316, 0xFFEAB308, 0xFF22C55E, 0xFF14B8A6,
                                                    0xFF06B6D4, 0xFF3B82F6, 0xFF64748B, 0xFF78716C};

// What the editor holds when "Save" is pressed.
struct Draft {
  QString name;  // as typed
  std::optional<qint64> color;
  std::optional<QString> iconName;
};

// The event the editor sends: `TagAdded` for a new tag (a fresh id, no sort order, update time or
// version), `TagUpdated` for `existing` with the draft applied and its update time set. None while the
// trimmed name is empty.
std::optional<TagsEvent> save(const std::optional<Tag>& existing, const Draft& draft, const DateTime& now,
                              const IdGenerator& newId = &randomUuidV4);

// The icon name kept after the icon menu answered with `chosen`: a catalogue name, else none.
std::optional<QString> pickedIconName(const QString& chosen);

// "Tag "name" will be deleted. …" in the interface's language.
QString deleteMessage(const QString& name, bool russian);

}  // namespace TagEditorRules

}  // namespace quelta
