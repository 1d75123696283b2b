#pragma once

#include "core/async/lifetime.h"
#include "shared/proofreading/bloom_filter.h"
#include "shared/proofreading/prose_runs.h"
#include "shared/proofreading/spell_languages.h"
#include "shared/proofreading/text_range.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <map>
#include <optional>

namespace quelta {

// The process's loaded spelling dictionaries, one per enabled language, and the judging of the words of
// a text against them. Listeners of changed() are told after every change of the loaded dictionaries,
// each of which also raises revision(), on which callers key their caches.
class SpellDictionary : public QObject {
  Q_OBJECT

 public:
  // Where the bundled dictionaries live: code + ".bloom", "custom.txt" and "LICENSES.txt".
  static QString bundledAssetRoot();

  // The one instance, reading the bundled dictionaries; made on first use, never destroyed.
  static SpellDictionary& instance();

  // A dictionary set over another folder of the same files (tests use one of their own).
  explicit SpellDictionary(QString assetRoot, QObject* parent = nullptr);

  bool isLoaded() const { return !dictionaries_.empty(); }
  bool loading() const { return loading_; }
  bool loadRequested() const { return loadRequested_; }
  int revision() const { return revision_; }
  QStringList enabledLanguages() const;
  QStringList loadedLanguages() const;
  const QSet<QString>& customWords() const { return customWords_; }

  // Unknown and repeated codes are ignored. Dictionaries of languages no longer enabled are dropped at
  // once; after the first load the newly enabled ones are loaded straight away.
  void setEnabledLanguages(const QStringList& codes);

  // Loads the custom words and the enabled dictionaries the first time; afterwards (or while that load
  // runs) it does nothing unless no dictionary at all could be loaded.
  QCoro::Task<void> ensureLoaded();

  // The words of the text that no fitting dictionary knows, sorted by start; words inside the text's
  // non-prose ranges (proseRuns, from proseRunsOf(text)) are left alone.
  QList<TextRange> unknownWords(const QString& text, const ProseRuns& proseRuns) const;

 Q_SIGNALS:
  void changed();

 private:
  struct Word {
    TextRange range;
    QStringView text;    // into the text being checked
    QString normalized;  // as looked up
  };

  QCoro::Task<void> loadMissing();
  QCoro::Task<void> publish(QList<SpellLanguage> languages);
  // Runs on a worker thread: a missing, unreadable or invalid file gives none.
  static std::optional<BloomFilter> load(const QString& path);
  QSet<QString> loadCustom() const;

  QList<TextRange> markUnknown(SpellScript script, const QList<Word>& words) const;
  std::optional<SpellLanguage> fallbackFor(SpellScript script) const;
  bool knows(const Word& word, SpellLanguage language) const;
  bool knowsExact(const QString& normalized, SpellLanguage language) const;

  QString assetRoot_;
  std::map<SpellLanguage, BloomFilter> dictionaries_;
  QSet<QString> customWords_;
  bool loading_ = false;
  bool loadRequested_ = false;
  QList<SpellLanguage> enabledLanguages_{SpellLanguage::ru, SpellLanguage::en};
  int revision_ = 0;
  Lifetime lifetime_;
};

// Adds the dictionaries' licence notice (read from "LICENSES.txt" when the list is collected) to the
// licence registry, once per process.
void registerDictionaryLicenses();

}  // namespace quelta
