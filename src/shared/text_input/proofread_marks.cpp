/*
 * Finds the stretches of a text to underline and decides when to look for them. Punctuation issues
 * and unknown words are gathered over the same prose runs, then merged by their drawn ranges. A
 * short text is answered at once through the memo; a long one first gets an empty answer and
 * starts the timer, and its marks are found in lastDeferred_ when the caller asks again after
 * deferredReady(). Results are keyed by text and dictionary revision, so a dictionary change makes
 * old ones miss.
 */
#include "shared/text_input/proofread_marks.h"

#include "shared/proofreading/punctuation_checker.h"

#include <algorithm>

namespace quelta {

namespace {

constexpr QChar kZeroWidthSpace(0x200B);

QList<ProofreadMark> collectIn(const QString& text, const SpellDictionary& dictionary) {
  const ProseRuns runs = proseRunsOf(text);
  QList<ProofreadMark> marks;
  const int length = int(text.size());
  for (const PunctuationIssue& issue : checkPunctuation(text, runs)) {
    if (issue.start < issue.end) {
      marks.append({issue.start, issue.end, issue.start, issue.end});
    } else if (issue.start > 0) {
      // A missing space is a point: the mark before it carries the dots.
      marks.append({issue.start, issue.end, issue.start - 1, issue.start});
    } else {
      // Nothing stands before offset 0, so the first character carries the dots; in an empty text
      // the drawn range is empty too.
      marks.append({issue.start, issue.end, 0, std::min(1, length)});
    }
  }
  for (const TextRange& word : dictionary.unknownWords(text, runs)) {
    marks.append({word.start, word.end, word.start, word.end});
  }
  return mergeProofreadMarks(std::move(marks));
}

}  // namespace

QList<ProofreadMark> mergeProofreadMarks(QList<ProofreadMark> marks) {
  if (marks.size() < 2) {
    return marks;
  }
  // With marks in drawing order, each one needs comparing only with the last merged mark.
  std::ranges::stable_sort(marks, {}, &ProofreadMark::drawStart);
  QList<ProofreadMark> merged{marks.first()};
  for (qsizetype i = 1; i < marks.size(); ++i) {
    const ProofreadMark& next = marks[i];
    ProofreadMark& last = merged.last();
    if (next.drawStart < last.drawEnd) {
      // Drawn ranges [0, 3) and [2, 5) become [0, 5). The sort covers drawStart alone, so start
      // still needs its own minimum.
      last = {std::min(last.start, next.start), std::max(last.end, next.end), last.drawStart,
              std::max(last.drawEnd, next.drawEnd)};
    } else {
      merged.append(next);
    }
  }
  return merged;
}

QList<ProofreadMark> collectProofreadMarks(const QString& text, const SpellDictionary& dictionary) {
  if (!text.startsWith(kZeroWidthSpace)) {
    return collectIn(text, dictionary);
  }
  QList<ProofreadMark> marks = collectIn(text.mid(1), dictionary);
  for (ProofreadMark& mark : marks) {
    mark = {mark.start + 1, mark.end + 1, mark.drawStart + 1, mark.drawEnd + 1};
  }
  return marks;
}

ProofreadChecker::ProofreadChecker(SpellDictionary& dictionary, std::chrono::milliseconds debounce,
                                   QObject* parent)
    : QObject(parent), dictionary_(dictionary) {
  timer_.setSingleShot(true);
  timer_.setInterval(debounce);
  connect(&timer_, &QTimer::timeout, this, &ProofreadChecker::runDeferredCheck);
}

QList<ProofreadMark> ProofreadChecker::marksFor(const QString& text) {
  if (text.size() > kProofreadCheckLimit) {
    return {};
  }
  const int revision = dictionary_.revision();
  if (text.size() <= kProofreadSyncLimit) {
    return memo_.call({text, revision}, [&] { return collectProofreadMarks(text, dictionary_); });
  }
  if (lastDeferred_ && lastDeferred_->text == text && lastDeferred_->revision == revision) {
    return lastDeferred_->marks;
  }
  scheduleDeferredCheck(text, revision);
  return {};
}

void ProofreadChecker::scheduleDeferredCheck(const QString& text, int revision) {
  // Asking again for the text already waiting must not restart the timer, or frequent redraws
  // would keep putting the check off.
  if (pending_ && pending_->first == revision && pending_->second == text) {
    return;
  }
  pending_ = std::pair{revision, text};
  timer_.start();
}

void ProofreadChecker::runDeferredCheck() {
  if (!pending_) {
    return;
  }
  const QString text = pending_->second;
  QList<ProofreadMark> marks = collectProofreadMarks(text, dictionary_);
  // Stamped with the revision at the time of the check, not of the request, so a dictionary change
  // during the wait does not void the result.
  lastDeferred_ = Checked{dictionary_.revision(), text, std::move(marks)};
  Q_EMIT deferredReady();
}

}  // namespace quelta

#include "moc_proofread_marks.cpp"
