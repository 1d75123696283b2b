/*
 * Scans page content as plain JSON for attachment references. inContents merges the sets that
 * inContent returns for the single strings; inContent parses one string and hands the tree to
 * collect, which keeps only the values that pass isAttachmentId. Content that is not valid JSON
 * gives an empty set, just like a page without images.
 */
#include "core/attachments/attachment_refs.h"

#include "core/text/utf8_text.h"

#include <nlohmann/json.hpp>

#include <vector>

using namespace Qt::StringLiterals;

namespace quelta::AttachmentRefs {
namespace {

void collect(const nlohmann::json& value, QSet<QString>& ids) {
  // An explicit stack: content comes from other devices and may nest deeper than the call stack allows.
  std::vector<const nlohmann::json*> pending{&value};
  while (!pending.empty()) {
    const nlohmann::json* current = pending.back();
    pending.pop_back();
    if (current->is_object()) {
      const auto member = current->find("attachmentId");
      if (member != current->end() && member->is_string()) {
        const QString id = textFromUtf8(member->get_ref<const std::string&>());
        if (isAttachmentId(id))
          ids.insert(id);
      }
      // The walk also goes on below an object that held an id itself, so references nested inside
      // it are found too.
      for (const auto& [key, child] : current->items())
        pending.push_back(&child);
    } else if (current->is_array()) {
      for (const auto& child : *current)
        pending.push_back(&child);
    }
  }
}

}  // namespace

bool isAttachmentId(const QString& text) {
  if (text.size() != 64)
    return false;
  return std::ranges::all_of(text,
                             [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); });
}

QSet<QString> inContent(const QString& content) {
  QSet<QString> ids;
  // A plain text search spares content without the member name the cost of a parse.
  if (content.isEmpty() || !content.contains(u"attachmentId"_s))
    return ids;
  const QByteArray utf8 = content.toUtf8();
  // With exceptions switched off, a syntax error comes back as a discarded value.
  const nlohmann::json value = nlohmann::json::parse(utf8.cbegin(), utf8.cend(), nullptr, false);
  if (value.is_discarded())
    return ids;
  collect(value, ids);
  return ids;
}

QSet<QString> inContents(const QStringList& contents) {
  QSet<QString> ids;
  for (const QString& content : contents)
    ids.unite(inContent(content));
  return ids;
}

}  // namespace quelta::AttachmentRefs
