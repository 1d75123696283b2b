/*
 * Turns the formats laid over a text document into one line of text that tests can compare. Each
 * block's format ranges are flattened to one format per character, then runs of bold and italic
 * are collected and sorted by position across the document.
 */
#pragma once

#include <QFont>
#include <QList>
#include <QQuickTextDocument>
#include <QString>
#include <QStringList>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <utility>

namespace quelta::test {

// What a text field draws, in the words the tests write marks in: the bold and italic stretches of its
// laid-out text by position ("bold 0-2, italic 3-5").
inline QString drawnMarks(QQuickTextDocument* document) {
  QList<std::pair<int, QString>> parts;
  for (QTextBlock block = document->textDocument()->begin(); block.isValid(); block = block.next()) {
    // A block's length counts its paragraph separator, which is left out here; an empty block
    // gives 0 and adds nothing.
    const int length = block.length() - 1;
    QList<QTextCharFormat> formats(length);
    // These are the layout's additional formats, such as a syntax highlighter sets; formatting
    // stored in the document itself is not among them.
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
      for (int i = std::max(range.start, 0); i < std::min(range.start + range.length, length); ++i)
        formats[i].merge(range.format);
    }
    const auto stretches = [&](const QString& name, auto holds) {
      for (int i = 0; i < length;) {
        if (!holds(formats[i])) {
          ++i;
          continue;
        }
        int end = i;
        while (end < length && holds(formats[end]))
          ++end;
        // The end is exclusive and positions count from the document's start: characters 0 and 1
        // of a block at 10 give "10-12".
        parts.append({block.position() + i, name + u' ' + QString::number(block.position() + i) + u'-' +
                                                QString::number(block.position() + end)});
        i = end;
      }
    };
    stretches(QStringLiteral("bold"), [](const QTextCharFormat& f) { return f.fontWeight() >= QFont::Bold; });
    stretches(QStringLiteral("italic"), [](const QTextCharFormat& f) { return f.fontItalic(); });
  }
  // Bold runs were added before italic ones in each block; stability keeps bold first where both
  // start together.
  std::ranges::stable_sort(parts, {}, &std::pair<int, QString>::first);
  QStringList names;
  for (const auto& part : parts)
    names.append(part.second);
  return names.join(QStringLiteral(", "));
}

}  // namespace quelta::test
