#include "shared/proofreading/spell_dictionary.h"

#include "shared/proofreading/license_registry.h"
#include "shared/proofreading/range_index.h"
#include "shared/proofreading/regex_scan.h"

#include <QFile>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <atomic>
#include <chrono>

using namespace Qt::StringLiterals;

namespace quelta {

namespace {

using namespace proofreading_detail;

// Runs of letters and digits joined by single apostrophes (' and ’), non-breaking hyphens or hyphens.
const QRegularExpression& wordPattern() {
  static const QRegularExpression re = compiled(u"[\\p{L}\\d]+(?:['\\x{2019}\\x{2011}-][\\p{L}\\d]+)*"_s);
  return re;
}

bool isJoiner(QChar c) {
  return c == u'\'' || c == u'-' || c == QChar(0x2011) || c == QChar(0x2019);
}

// QChar::toLower leaves alone the letters whose lower case is longer than one character (İ becomes
// "i̇"), so those are compared as strings.
bool changesInLowerCase(QChar c) {
  if (c.toLower() != c) {
    return true;
  }
  return c.unicode() > 0x7F && QString(c).toLower() != QString(c);
}

// Whether the word equals its upper case and differs from its lower case. Letters of ASCII and of the
// Cyrillic block map one to one, so such words are checked letter by letter without building strings.
bool isAllCapitals(QStringView word) {
  const bool simple = std::ranges::all_of(word, [](QChar c) {
    const char16_t u = c.unicode();
    return u < 0x80 || (u >= 0x0400 && u <= 0x04FF);
  });
  if (!simple) {
    const QString copy = word.toString();
    return copy == copy.toUpper() && copy != copy.toLower();
  }
  bool changesInUpper = false;
  bool changesInLower = false;
  for (const QChar c : word) {
    changesInUpper = changesInUpper || c.toUpper() != c;
    changesInLower = changesInLower || c.toLower() != c;
  }
  return !changesInUpper && changesInLower;
}

// Which script's dictionaries judge the word, or none when it is not to be judged at all: one-letter
// words, words in capitals, words with digits or inner capitals, and words mixing scripts.
std::optional<SpellScript> scriptOf(QStringView word) {
  if (word.size() < 2) {
    return std::nullopt;
  }
  if (isAllCapitals(word)) {
    return std::nullopt;
  }
  int latin = 0;
  int cyrillic = 0;
  int other = 0;
  for (const QChar c : word) {
    const char16_t u = c.unicode();
    if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z')) {
      ++latin;
    } else if (u >= 0x0400 && u <= 0x04FF) {
      ++cyrillic;
    } else if (u >= u'0' && u <= u'9') {
      return std::nullopt;
    } else if (!isJoiner(c)) {
      ++other;
    }
  }
  if ((latin > 0) == (cyrillic > 0)) {
    return std::nullopt;
  }
  for (qsizetype i = 1; i < word.size(); ++i) {
    if (changesInLowerCase(word.at(i))) {
      return std::nullopt;
    }
  }
  if (cyrillic > 0) {
    return other > 0 ? std::nullopt : std::optional(SpellScript::cyrillic);
  }
  return SpellScript::latin;
}

// Letters that English spelling never has; English cannot judge such a word in a short text.
bool hasAccents(QStringView word) {
  return std::ranges::any_of(word, [](QChar c) {
    const char16_t u = c.unicode();
    return !(u <= 0x7F || (u >= 0x0400 && u <= 0x04FF) || u == 0x2011 || u == 0x2019);
  });
}

}  // namespace

QString SpellDictionary::bundledAssetRoot() {
  return u":/assets/dictionaries/"_s;
}

SpellDictionary& SpellDictionary::instance() {
  static SpellDictionary dictionary(bundledAssetRoot());
  return dictionary;
}

SpellDictionary::SpellDictionary(QString assetRoot, QObject* parent)
    : QObject(parent), assetRoot_(std::move(assetRoot)) {}

QStringList SpellDictionary::enabledLanguages() const {
  QStringList codes;
  for (const SpellLanguage language : enabledLanguages_) {
    codes.append(spellLanguageCode(language));
  }
  return codes;
}

QStringList SpellDictionary::loadedLanguages() const {
  QStringList codes;
  for (const auto& [language, filter] : dictionaries_) {
    codes.append(spellLanguageCode(language));
  }
  return codes;
}

void SpellDictionary::setEnabledLanguages(const QStringList& codes) {
  QList<SpellLanguage> languages;
  for (const SpellLanguage language : allSpellLanguages) {
    if (codes.contains(spellLanguageCode(language))) {
      languages.append(language);
    }
  }
  if (languages == enabledLanguages_) {
    return;
  }
  enabledLanguages_ = languages;
  const auto dropped =
      std::erase_if(dictionaries_, [&](const auto& entry) { return !languages.contains(entry.first); });
  if (dropped > 0) {
    ++revision_;
    Q_EMIT changed();
  }
  if (loadRequested_) {
    loadMissing();
  }
}

QCoro::Task<void> SpellDictionary::ensureLoaded() {
  loadRequested_ = true;
  if (loading_ || isLoaded()) {
    co_return;
  }
  const LifetimeGuard guard = lifetime_.guard();
  loading_ = true;
  customWords_ = loadCustom();
  co_await loadMissing();
  if (!guard) {
    co_return;
  }
  loading_ = false;
}

QCoro::Task<void> SpellDictionary::loadMissing() {
  QList<SpellLanguage> missing;
  for (const SpellLanguage language : enabledLanguages_) {
    if (!dictionaries_.contains(language)) {
      missing.append(language);
    }
  }
  return publish(missing);
}

QCoro::Task<void> SpellDictionary::publish(QList<SpellLanguage> languages) {
  const LifetimeGuard guard = lifetime_.guard();
  const QString root = assetRoot_;
  // Never finish inside the call, even when the reads are quick: callers rely on seeing the load
  // running (and may change the enabled set) before anything is published.
  co_await QCoro::sleepFor(std::chrono::milliseconds(0));
  if (!guard) {
    co_return;
  }
  std::map<SpellLanguage, BloomFilter> fresh;
  for (const SpellLanguage language : languages) {
    const QString path = root + spellLanguageCode(language) + u".bloom"_s;
    std::optional<BloomFilter> filter = co_await QtConcurrent::run(&SpellDictionary::load, path);
    if (!guard) {
      co_return;
    }
    if (filter) {
      fresh.insert_or_assign(language, std::move(*filter));
    }
  }
  // The enabled set may have changed while the files were read.
  std::erase_if(fresh, [&](const auto& entry) { return !enabledLanguages_.contains(entry.first); });
  if (fresh.empty()) {
    co_return;
  }
  for (auto& [language, filter] : fresh) {
    dictionaries_.insert_or_assign(language, std::move(filter));
  }
  ++revision_;
  Q_EMIT changed();
}

std::optional<BloomFilter> SpellDictionary::load(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return std::nullopt;
  }
  return BloomFilter::decode(file.readAll());
}

QSet<QString> SpellDictionary::loadCustom() const {
  QFile file(assetRoot_ + u"custom.txt"_s);
  if (!file.open(QIODevice::ReadOnly)) {
    return {};
  }
  QSet<QString> words;
  const QString content = QString::fromUtf8(file.readAll());
  for (const QString& line : content.split(u'\n')) {
    if (line.trimmed().isEmpty() || line.startsWith(u'#')) {
      continue;
    }
    words.insert(normalizeForSpelling(line.trimmed()));
  }
  return words;
}

QList<TextRange> SpellDictionary::unknownWords(const QString& text, const ProseRuns& proseRuns) const {
  if (!isLoaded() || text.isEmpty()) {
    return {};
  }
  const QString subject = wellFormedUtf16(text);
  const RangeIndex nonProse(proseRuns.text == text ? proseRuns.nonProse : nonProseRuns(text));
  QList<Word> latin;
  QList<Word> cyrillic;
  latin.reserve(subject.size() / 4);
  cyrillic.reserve(subject.size() / 4);
  forEachMatch(wordPattern(), subject, [&](const QRegularExpressionMatch& m) {
    Word word{
        {static_cast<int>(m.capturedStart()), static_cast<int>(m.capturedEnd())}, m.capturedView(0), {}};
    const std::optional<SpellScript> script = scriptOf(word.text);
    if (!script || nonProse.overlapsAny(word.range)) {
      return;
    }
    word.normalized = normalizeForSpelling(word.text.toString());
    if (customWords_.contains(word.normalized)) {
      return;
    }
    (*script == SpellScript::latin ? latin : cyrillic).append(std::move(word));
  });
  QList<TextRange> unknown = markUnknown(SpellScript::latin, latin);
  unknown.append(markUnknown(SpellScript::cyrillic, cyrillic));
  std::ranges::sort(unknown, {}, &TextRange::start);
  return unknown;
}

QList<TextRange> SpellDictionary::markUnknown(SpellScript script, const QList<Word>& words) const {
  QList<SpellLanguage> candidates;
  for (const auto& [language, filter] : dictionaries_) {
    if (spellLanguageScript(language) == script) {
      candidates.append(language);
    }
  }
  if (candidates.isEmpty() || words.isEmpty()) {
    return {};
  }
  QList<TextRange> unknown;
  if (words.size() > 7) {
    // In a longer text the language that knows most of the words is the text's language; when even
    // that one knows few of them, the text is in a language without a dictionary here.
    QList<QList<bool>> known(candidates.size());
    qsizetype bestIndex = -1;
    qsizetype bestCount = -1;
    for (qsizetype c = 0; c < candidates.size(); ++c) {
      qsizetype count = 0;
      for (const Word& word : words) {
        const bool k = knows(word, candidates[c]);
        known[c].append(k);
        count += k ? 1 : 0;
      }
      if (count > bestCount) {
        bestCount = count;
        bestIndex = c;
      }
    }
    if (static_cast<double>(bestCount) / static_cast<double>(words.size()) < 0.6) {
      return {};
    }
    for (qsizetype i = 0; i < words.size(); ++i) {
      if (!known[bestIndex][i]) {
        unknown.append(words[i].range);
      }
    }
    return unknown;
  }
  const std::optional<SpellLanguage> language = fallbackFor(script);
  if (!language) {
    return {};
  }
  for (const Word& word : words) {
    if (*language == SpellLanguage::en && hasAccents(word.text)) {
      continue;
    }
    if (!knows(word, *language)) {
      unknown.append(word.range);
    }
  }
  return unknown;
}

std::optional<SpellLanguage> SpellDictionary::fallbackFor(SpellScript script) const {
  QList<SpellLanguage> loaded;
  for (const auto& [language, filter] : dictionaries_) {
    if (spellLanguageScript(language) == script) {
      loaded.append(language);
    }
  }
  if (loaded.size() == 1) {
    return loaded.first();
  }
  const SpellLanguage preferred = script == SpellScript::cyrillic ? SpellLanguage::ru : SpellLanguage::en;
  if (loaded.contains(preferred)) {
    return preferred;
  }
  return std::nullopt;
}

bool SpellDictionary::knows(const Word& word, SpellLanguage language) const {
  if (knowsExact(word.normalized, language)) {
    return true;
  }
  // A compound or a contraction is known when each of its parts is; one-letter parts and the contraction
  // endings "re", "ve", "ll" and "st" say nothing.
  static const QStringList ignoredParts = {u"re"_s, u"ve"_s, u"ll"_s, u"st"_s};
  const QStringView text = word.text;
  qsizetype start = 0;
  for (qsizetype i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !isJoiner(text.at(i))) {
      continue;
    }
    const QStringView part = text.sliced(start, i - start);
    start = i + 1;
    if (part.size() < 2 || ignoredParts.contains(part)) {
      continue;
    }
    if (!knowsExact(normalizeForSpelling(part.toString()), language)) {
      return false;
    }
  }
  return true;
}

bool SpellDictionary::knowsExact(const QString& normalized, SpellLanguage language) const {
  if (normalized.size() < 2) {
    return true;
  }
  const auto it = dictionaries_.find(language);
  return it != dictionaries_.end() && it->second.mightContain(normalized);
}

void registerDictionaryLicenses() {
  static std::atomic_bool registered = false;
  if (registered.exchange(true)) {
    return;
  }
  LicenseRegistry::addLicense([]() -> QList<LicenseEntry> {
    QFile file(SpellDictionary::bundledAssetRoot() + u"LICENSES.txt"_s);
    if (!file.open(QIODevice::ReadOnly)) {
      return {};
    }
    return {LicenseEntry{{u"Spell-check dictionaries"_s}, QString::fromUtf8(file.readAll())}};
  });
}

}  // namespace quelta

#include "moc_spell_dictionary.cpp"
