/*
 * Makes a page preview from stored content of either kind. getContentPreview tries the content as
 * a JSON page and collects the text of its blocks until there is enough; whatever does not turn
 * out to be an object with a "blocks" array goes to stripMarkdown instead. stripMarkdown applies a
 * fixed series of replacements whose order matters.
 */
#include "features/knowledge_base/models/knowledge_content_utils.h"

#include "core/error/validators.h"
#include "features/knowledge_base/models/block_factory.h"
#include "features/knowledge_base/models/json_parse.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

using namespace Qt::StringLiterals;

namespace quelta::KnowledgeContentUtils {

namespace {

// The patterns follow ECMAScript semantics: "\s" is its white-space set (line terminators included),
// "\d" is ASCII, and "^" in multi-line mode matches after any of its line terminators.
const QString kSpace =
    u"[\\t\\n\\x{0B}\\f\\r \\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}]"_s;
const QString kNonSpace =
    u"[^\\t\\n\\x{0B}\\f\\r \\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}]"_s;
// The lookbehind finds a line start without consuming the terminator, so the line break survives
// the removal of a marker.
const QString kLineStart = u"(?:^|(?<=[\\n\\r\\x{2028}\\x{2029}]))"_s;

// Cuts between grapheme clusters, so an emoji or a letter with combining marks is never split. The
// cut is made only when one more cluster follows the count: with a count of 2, "abc" gives "ab"
// and "ab" is returned whole.
QString firstGraphemes(const QString& text, qsizetype count) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype clusters = 0;
  qsizetype position = 0;
  while (position < text.size()) {
    const qsizetype next = finder.toNextBoundary();
    if (next < 0) {
      break;
    }
    if (clusters == count) {
      return text.left(position);
    }
    ++clusters;
    position = next;
  }
  return text;
}

}  // namespace

QString stripMarkdown(const QString& text) {
  static const QRegularExpression heading(kLineStart + kSpace + u"*#+"_s + kSpace + u"+"_s);
  static const QRegularExpression quote(kLineStart + kSpace + u"*>"_s + kSpace + u"?"_s);
  static const QRegularExpression list(kLineStart + kSpace + u"*(?:[-*+]|[0-9]+\\.)"_s + kSpace + u"+"_s);
  static const QRegularExpression link(u"\\[([^\\]]+)\\]\\([^)]*\\)"_s);
  static const QRegularExpression bold(u"\\*\\*([^*]+)\\*\\*"_s);
  static const QRegularExpression italic(u"\\*("_s + kNonSpace + u"[^*]*)\\*"_s);
  static const QRegularExpression code(u"`([^`]+)`"_s);
  static const QRegularExpression lineFeeds(u"\\n+"_s);
  // Quote marks go before list marks, so "> - x" loses both. Bold must go before italic, which
  // would otherwise match the first three asterisks of "**x**" and leave "*x*". Line feeds are
  // joined last, because the first three patterns need them to find line starts.
  QString result = text;
  result.replace(heading, QString());
  result.replace(quote, QString());
  result.replace(list, QString());
  result.replace(link, u"\\1"_s);
  result.replace(bold, u"\\1"_s);
  result.replace(italic, u"\\1"_s);
  result.replace(code, u"\\1"_s);
  result.replace(lineFeeds, u" "_s);
  return trimmedText(result).toString();
}

QString getContentPreview(const QString& content) {
  qsizetype start = 0;
  while (start < content.size() && isTrimmableSpace(content[start])) {
    ++start;
  }
  // The first visible character decides cheaply: without an opening brace the content cannot be a
  // JSON object, and parsing is skipped.
  if (start == content.size() || content[start] != u'{') {
    return stripMarkdown(content);
  }
  const QByteArray utf8 = QStringView(content).mid(start).toUtf8();
  Json value;
  if (parseJson(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())), value) !=
          JsonParseStatus::ok ||
      !value.is_object()) {
    return stripMarkdown(content);
  }
  const auto blocks = value.find("blocks");
  if (blocks == value.end() || !blocks->is_array()) {
    return stripMarkdown(content);
  }
  QStringList kept;
  qsizetype total = 0;
  for (const Json& element : *blocks) {
    // The total counts UTF-16 units and leaves out the joining line feeds. It only stops the work
    // early on long pages; the exact cut is made at the end.
    if (total >= kPreviewLength) {
      break;
    }
    if (!element.is_object()) {
      continue;
    }
    QString text;
    try {
      text = trimmedText(plainTextForBlock(EditorBlock::fromJson(element), false)).toString();
    } catch (const ShapeError&) {
      // One malformed block costs only its own text; the rest still make a preview.
      continue;
    }
    if (!text.isEmpty()) {
      kept.append(text);
      total += text.size();
    }
  }
  return firstGraphemes(kept.join(u'\n'), kPreviewLength);
}

}  // namespace quelta::KnowledgeContentUtils
