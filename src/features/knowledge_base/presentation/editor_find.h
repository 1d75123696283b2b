#pragma once

#include "features/knowledge_base/editor/find_highlight.h"
#include "features/knowledge_base/models/editor_document.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace quelta {

// One searchable text of the page: a block's text or a toggle's title, or the page title.
struct EditorFindSource {
  QString id;
  QString text;

  bool operator==(const EditorFindSource&) const = default;
};

struct EditorFindMatch {
  QString sourceId;
  int ordinal = 0;  // among the matches of that source, from 0

  bool operator==(const EditorFindMatch&) const = default;
};

inline const QString kPageTitleFindSourceId = QStringLiteral("__page_title__");

// Find in page: the query, the page's texts, their matches and the current one. Owned by the page screen;
// the find bar and the editor both read and drive it, and `onChanged` tells them of every change.
class EditorFindController {
 public:
  std::function<void()> onChanged;

  bool isOpen() const { return isOpen_; }
  const QString& query() const { return query_; }
  const QList<EditorFindSource>& sources() const { return sources_; }
  const QList<EditorFindMatch>& matches() const { return matches_; }
  int currentIndex() const { return currentIndex_; }
  int focusRequest() const { return focusRequest_; }
  int revealRevision() const { return revealRevision_; }
  std::optional<EditorFindMatch> currentMatch() const;
  int matchCount() const { return int(matches_.size()); }
  // "3/12"; empty while the query is empty.
  QString counterText() const;

  void open();
  void close();
  void toggle();
  void setQuery(const QString& query);
  // Matches are recomputed only when a text changed, so a rebuild that changes none stays cheap.
  void setSources(QList<EditorFindSource> sources);
  void next() { step(1); }
  void previous() { step(-1); }
  std::optional<FindHighlight> highlightFor(const QString& sourceId) const;

 private:
  void step(int delta);
  void recompute(bool keepCurrent);
  void notify();

  bool isOpen_ = false;
  QString query_;
  QList<EditorFindSource> sources_;
  QList<EditorFindMatch> matches_;
  int currentIndex_ = -1;
  int focusRequest_ = 0;
  int revealRevision_ = 0;
};

namespace EditorFind {

// The page's searchable texts in order: the title while it is shown, then every text block and toggle
// title depth first (the children of collapsed toggles too). Callouts, code and tables are not searched.
QList<EditorFindSource> findSources(const EditorDocument& document, const std::optional<QString>& title);
// The collapsed top-level toggle that hides a nested block, which find shows open while it runs; none for
// a top-level block, a block under an expanded toggle, or one not in the page.
std::optional<QString> toggleHiding(const EditorDocument& document, const QString& blockId);

}  // namespace EditorFind

}  // namespace quelta
