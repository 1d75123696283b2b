#pragma once

#include "shared/proofreading/text_range.h"

#include <QList>
#include <QString>

namespace quelta {

// The parts of a text that are not prose (web and e-mail addresses, domain and file names, times,
// decimal numbers, runs of dots, emoticons, abbreviations and initials), which neither the punctuation
// rules nor the spell checker may touch. Computed once per text and shared by both checks.
struct ProseRuns {
  QList<TextRange> nonProse;  // possibly overlapping, in the order the patterns found them
  QString text;

  bool operator==(const ProseRuns&) const = default;
};

QList<TextRange> nonProseRuns(const QString& text);
ProseRuns proseRunsOf(const QString& text);

}  // namespace quelta
