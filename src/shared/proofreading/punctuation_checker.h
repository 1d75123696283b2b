#pragma once

#include "shared/proofreading/prose_runs.h"

#include <QList>
#include <QString>

namespace quelta {

enum class PunctuationIssueKind {
  spaceBeforePunctuation,
  missingSpaceAfterPunctuation,
  doubledPunctuation,
  spaceInsideBrackets,
  repeatedSpace,
  lowercaseAfterSentenceEnd,
  hyphenAsDash,
};

// One typographic problem: the range to underline (a point between two characters when start == end)
// and the text that would fix it.
struct PunctuationIssue {
  int start = 0;
  int end = 0;
  PunctuationIssueKind kind = PunctuationIssueKind::spaceBeforePunctuation;
  QString replacement;

  bool operator==(const PunctuationIssue&) const = default;
};

// The punctuation problems of a text, sorted by start, outside its non-prose ranges. proseRuns is
// proseRunsOf(text); runs computed for another text are not trusted and are computed anew.
QList<PunctuationIssue> checkPunctuation(const QString& text, const ProseRuns& proseRuns);

}  // namespace quelta
