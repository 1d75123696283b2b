// Turns a word list (one word per line, as unmunch prints it) into a spelling dictionary file of the
// application's "KWB1" Bloom filter format, sized for a chosen false-positive rate.
//
//   build_dictionary --out en.bloom [--rate 0.01] [--split "'"] < words.txt
//
// Everything after a "/" or white space on a line is dropped: flags that unmunch could not apply, and
// morphological fields. With --split, words are cut at those characters and only the pieces are stored; the
// checker accepts a joined word whose pieces are all known, so this keeps elided and clitic forms
// ("dell'anno") from multiplying the list.

#include "shared/proofreading/bloom_filter.h"
#include "shared/proofreading/bloom_filter_writer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <random>

using namespace Qt::StringLiterals;
using namespace quelta;

namespace {

// The expected false-positive rate of a filter of m bits and k probes holding n words.
double falsePositiveRate(double m, int k, double n) {
  return std::pow(1.0 - std::exp(-k * n / m), k);
}

struct Size {
  quint32 bits = 0;
  int hashes = 0;
};

// The smallest whole number of bytes (with the best k for it) whose expected rate is at most the target.
Size smallestFilter(qsizetype words, double rate) {
  const double n = static_cast<double>(std::max<qsizetype>(words, 1));
  auto bestK = [&](double m) {
    int best = 1;
    for (int k = 2; k <= 32; ++k) {
      if (falsePositiveRate(m, k, n) < falsePositiveRate(m, best, n)) {
        best = k;
      }
    }
    return best;
  };
  quint64 lowBytes = 1;
  quint64 highBytes = static_cast<quint64>(std::ceil(n * 32));
  while (lowBytes < highBytes) {
    const quint64 mid = (lowBytes + highBytes) / 2;
    const double m = static_cast<double>(mid * 8);
    if (falsePositiveRate(m, bestK(m), n) <= rate) {
      highBytes = mid;
    } else {
      lowBytes = mid + 1;
    }
  }
  const double m = static_cast<double>(lowBytes * 8);
  return {static_cast<quint32>(lowBytes * 8), bestK(m)};
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  parser.addHelpOption();
  parser.addOption({u"out"_s, u"The dictionary file to write."_s, u"file"_s});
  parser.addOption({u"rate"_s, u"The target false-positive rate."_s, u"rate"_s, u"0.01"_s});
  parser.addOption({u"split"_s, u"Characters at which words are cut into pieces."_s, u"chars"_s});
  parser.process(app);
  if (!parser.isSet(u"out"_s)) {
    parser.showHelp(1);
  }
  const double rate = parser.value(u"rate"_s).toDouble();
  const QString split = parser.value(u"split"_s);

  // Only what the checker can ever look up: runs of letters joined by apostrophes or hyphens, without
  // digits (a word with a digit is never judged).
  const QRegularExpression wordShape(u"^\\p{L}+(?:['\\x{2019}\\x{2011}-]\\p{L}+)*$"_s);

  QSet<QString> words;
  qsizetype lines = 0;
  QFile input;
  if (!input.open(stdin, QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read the word list\n");
    return 1;
  }
  while (!input.atEnd()) {
    QString line = QString::fromUtf8(input.readLine());
    ++lines;
    if (line.startsWith(QChar(0xFEFF))) {
      line.remove(0, 1);
    }
    // A line is the word, then "/" and its flags, then white space and morphological fields.
    line = line.trimmed();
    for (qsizetype i = 0; i < line.size(); ++i) {
      if (line.at(i) == u'/' || line.at(i).isSpace()) {
        line.truncate(i);
        break;
      }
    }
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= line.size(); ++i) {
      if (i == line.size() || split.contains(line.at(i))) {
        if (i > start) {
          pieces.append(line.mid(start, i - start));
        }
        start = i + 1;
      }
    }
    for (const QString& piece : pieces) {
      if (!wordShape.match(piece).hasMatch()) {
        continue;
      }
      const QString normalized = normalizeForSpelling(piece);
      if (normalized.size() >= 2) {  // shorter words are known without asking
        words.insert(normalized);
      }
    }
  }

  const Size size = smallestFilter(words.size(), rate);
  BloomFilterWriter writer(size.bits, static_cast<quint8>(size.hashes));
  for (const QString& word : std::as_const(words)) {
    writer.add(word);
  }
  const QByteArray bytes = writer.toBytes();

  // Measure the rate on strings that cannot be words of the list.
  const std::optional<BloomFilter> filter = BloomFilter::decode(bytes);
  std::mt19937 random(42);
  int hits = 0;
  const int probes = 200000;
  for (int i = 0; i < probes; ++i) {
    QString probe = u"\u0001"_s;
    for (int c = 0; c < 8; ++c) {
      probe.append(QChar(static_cast<char16_t>(u'a' + random() % 26)));
    }
    hits += filter->mightContain(probe) ? 1 : 0;
  }

  QFile out(parser.value(u"out"_s));
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size()) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(out.fileName()));
    return 1;
  }
  std::printf("%s: %lld lines, %lld words, m = %u, k = %d, %lld bytes, expected rate %.4f, measured %.4f\n",
              qPrintable(out.fileName()), static_cast<long long>(lines), static_cast<long long>(words.size()),
              size.bits, size.hashes, static_cast<long long>(bytes.size()),
              falsePositiveRate(size.bits, size.hashes, static_cast<double>(words.size())),
              static_cast<double>(hits) / probes);
  return 0;
}
