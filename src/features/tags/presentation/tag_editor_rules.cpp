/*
 * Turns what the tag editor holds into the event to send, and picks the icon name and delete text
 * it shows. It keeps no state; the caller passes the returned event on.
 */
#include "features/tags/presentation/tag_editor_rules.h"

#include "shared/theme/icon_catalogue.h"

using namespace Qt::StringLiterals;

namespace quelta::TagEditorRules {

std::optional<TagsEvent> save(const std::optional<Tag>& existing, const Draft& draft, const DateTime& now,
                              const IdGenerator& newId) {
  const QString name = draft.name.trimmed();
  if (name.isEmpty())
    return std::nullopt;
  if (!existing) {
    // `sortOrder` stays unset, which lets `TagsBloc::onAdded` choose a place in front.
    Tag tag;
    tag.id = newId();
    tag.name = name;
    tag.color = draft.color;
    tag.iconName = draft.iconName;
    tag.createdAt = now;
    return TagAdded{tag};
  }
  // Starting from a copy keeps what the draft does not hold, such as the id and creation time.
  Tag tag = *existing;
  tag.name = name;
  // A cleared choice clears the stored value rather than keeping the old one.
  tag.color = draft.color;
  tag.iconName = draft.iconName;
  tag.updatedAt = now;
  return TagUpdated{tag};
}

std::optional<QString> pickedIconName(const QString& chosen) {
  if (chosen.isEmpty())
    return std::nullopt;
  // Going to the icon and back drops a name the catalogue does not know.
  return iconToName(iconFromName(chosen));
}

QString deleteMessage(const QString& name, bool russian) {
  return russian ? u"Тег «"_s + name + u"» будет удалён. Активности и записи с этим тегом не удаляются."_s
                 : u"Tag \""_s + name +
                       u"\" will be deleted. Activities and entries with this tag are not deleted."_s;
}

}  // namespace quelta::TagEditorRules
