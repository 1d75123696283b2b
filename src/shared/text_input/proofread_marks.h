#pragma once

#include "core/async/memo.h"
#include "shared/proofreading/spell_dictionary.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <optional>
#include <utility>

namespace quelta {

// Texts up to this length are checked on every change; longer ones once they have been still for the
// debounce; texts above the check limit are never checked, because the checks run on the UI thread.
inline constexpr int kProofreadSyncLimit = 800;
inline constexpr int kProofreadCheckLimit = 10'000;
inline constexpr std::chrono::milliseconds kProofreadDebounce{150};

// One stretch to underline: [start, end) hides it while the caret is inside or at either end;
// [drawStart, drawEnd) is what gets the dots.
struct ProofreadMark {
  int start = 0;
  int end = 0;
  int drawStart = 0;
  int drawEnd = 0;

  bool operator==(const ProofreadMark&) const = default;
};

// Overlapping marks become one; marks that only touch stay apart.
QList<ProofreadMark> mergeProofreadMarks(QList<ProofreadMark> marks);

// The unknown words and punctuation problems of a text, merged. A leading zero-width space (which some
// fields keep in front of their text) is checked around, and never underlined itself.
QList<ProofreadMark> collectProofreadMarks(const QString& text, const SpellDictionary& dictionary);

// The marks of one field's text, computed at once for short texts (and kept while the text and the
// dictionaries stay the same) and after a pause for long ones; deferredReady() asks the field to draw
// again once a deferred check is done.
class ProofreadChecker : public QObject {
  Q_OBJECT

 public:
  explicit ProofreadChecker(SpellDictionary& dictionary,
                            std::chrono::milliseconds debounce = kProofreadDebounce,
                            QObject* parent = nullptr);

  // None for now while a long text waits for its check.
  QList<ProofreadMark> marksFor(const QString& text);

  std::chrono::milliseconds debounce() const { return timer_.intervalAsDuration(); }
  void setDebounce(std::chrono::milliseconds debounce) { timer_.setInterval(debounce); }

 Q_SIGNALS:
  void deferredReady();

 private:
  struct Checked {
    int revision = 0;
    QString text;
    QList<ProofreadMark> marks;
  };

  void scheduleDeferredCheck(const QString& text, int revision);
  void runDeferredCheck();

  SpellDictionary& dictionary_;
  Memo<QList<ProofreadMark>, std::pair<QString, int>> memo_;
  std::optional<Checked> lastDeferred_;
  std::optional<std::pair<int, QString>> pending_;
  QTimer timer_;
};

}  // namespace quelta
