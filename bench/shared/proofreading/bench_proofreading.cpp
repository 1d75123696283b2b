// Proofreading of a 10,000-character Russian and English text, as the text field runs it on every pause
// in typing (non-prose ranges, punctuation and spelling), beside a plain regular-expression split of the
// same text into words in the same run. The counter "ratio" is our time over the split's.
#include "shared/proofreading/punctuation_checker.h"
#include "shared/proofreading/spell_dictionary.h"
#include "support/bench_run.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <random>

using namespace Qt::StringLiterals;
using namespace quelta;

namespace {

constexpr qsizetype kTextLength = 10'000;

// Sentences of common words with the odd typo, stray space, doubled comma, address and time.
QString makeText(const QStringList& words, const QStringList& extras) {
  // A fixed seed, with the raw output reduced by %, gives the same text on every run, so timings
  // stay comparable. An added or removed draw changes all the text after it.
  std::mt19937 random(7);
  QString text;
  bool sentenceStart = true;
  while (text.size() < kTextLength) {
    QString word = random() % 50 == 0 ? extras[random() % extras.size()] : words[random() % words.size()];
    if (random() % 40 == 0 && word.size() > 3) {
      // The index runs from 1 to size - 1, so the first letter stays: a four-letter word loses one
      // of its letters 1 to 3.
      word.remove(static_cast<qsizetype>(random() % (word.size() - 1)) + 1, 1);  // a typo
    }
    // About one sentence start in five keeps its lower-case letter, which gives the checkers
    // uncapitalised sentences too.
    if (sentenceStart && random() % 5 != 0) {
      word[0] = word[0].toUpper();
    }
    text.append(word);
    sentenceStart = false;
    switch (random() % 12) {
      case 0:
        text.append(u". "_s);
        sentenceStart = true;
        break;
      case 1:
        text.append(u", "_s);
        break;
      case 2:
        // A third of these cases put a space before the comma, the rest double it.
        text.append(random() % 3 == 0 ? u" , "_s : u",, "_s);
        break;
      default:
        text.append(random() % 30 == 0 ? u"  "_s : u" "_s);
    }
  }
  // The loop ends at or past the target length, so the cut may fall inside the last word or
  // separator.
  text.truncate(kTextLength);
  return text;
}

// The text is built when the benchmark passes it as an argument, before the timed loop starts;
// englishText works the same way.
const QString& russianText() {
  static const QString text = makeText(
      u"план на завтра встреча с командой проверить почту купить продукты позвонить маме написать отчёт "
      u"прочитать книгу сделать зарядку обсудить проект подготовить презентацию отправить письмо "
      u"задача выполнена перенести на понедельник важно срочно неделя месяц год"_s.split(u' '),
      {u"12:30"_s, u"т. е."_s, u"см. рис. 3"_s, u"site.ru"_s, u"3,14"_s, u"- "_s});
  return text;
}

const QString& englishText() {
  static const QString text = makeText(
      u"plan for tomorrow meeting with the team check mail buy groceries call mom write the report "
      u"read a book do exercises discuss the project prepare slides send the letter task done move to "
      u"monday important urgent week month year don't we're it's"_s.split(u' '),
      {u"12:30"_s, u"e.g."_s, u"fig. 3"_s, u"https://example.com/a"_s, u"3.14"_s, u"a.b@mail.com"_s});
  return text;
}

void proofread(const QString& text) {
  // The ranges are found once and handed to both checks, so their cost enters our time a single
  // time per call.
  const ProseRuns runs = proseRunsOf(text);
  benchmark::DoNotOptimize(checkPunctuation(text, runs));
  benchmark::DoNotOptimize(SpellDictionary::instance().unknownWords(text, runs));
}

void splitWords(const QString& text) {
  // Static, so the pattern is not built again on each call. An apostrophe or hyphen between
  // letters joins them: "don't" is one match, while "12:30" is two.
  static const QRegularExpression word(u"[\\p{L}\\d]+(?:['\\x{2019}\\x{2011}-][\\p{L}\\d]+)*"_s);
  qsizetype count = 0;
  // next() in the loop header consumes the match; without it hasNext() would stay true and the
  // loop would not end.
  for (auto it = word.globalMatch(text); it.hasNext(); it.next()) {
    ++count;
  }
  benchmark::DoNotOptimize(count);
}

void runAgainstFloor(benchmark::State& state, const QString& text) {
  using Clock = std::chrono::steady_clock;
  double oursSeconds = 0;
  double floorSeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    proofread(text);
    const auto t1 = Clock::now();
    splitWords(text);
    const auto t2 = Clock::now();
    // Only our part becomes the iteration's time. The split is summed apart and shows up in the
    // counters alone.
    const double o = std::chrono::duration<double>(t1 - t0).count();
    oursSeconds += o;
    floorSeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(o);
  }
  state.counters["us_per_call"] = oursSeconds * 1e6 / double(state.iterations());
  state.counters["floor_us_per_call"] = floorSeconds * 1e6 / double(state.iterations());
  // A ratio of the two sums, not a mean of per-iteration ratios, so one odd iteration weighs only
  // by its length. It is 0 when the floor measured nothing.
  state.counters["ratio"] = floorSeconds > 0 ? oursSeconds / floorSeconds : 0;
}

void BM_ProofreadRussian(benchmark::State& state) {
  runAgainstFloor(state, russianText());
}
void BM_ProofreadEnglish(benchmark::State& state) {
  runAgainstFloor(state, englishText());
}

}  // namespace

BENCHMARK(BM_ProofreadRussian)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProofreadEnglish)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // The application object must exist before this wait runs the event loop. Waiting here keeps the
  // dictionary's loading out of the measured iterations.
  QCoro::waitFor(SpellDictionary::instance().ensureLoaded());
  return quelta::bench::runBenchmarks(argc, argv);
}
