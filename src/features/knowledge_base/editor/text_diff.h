#pragma once

#include <QString>
#include <QStringView>

namespace quelta {

// The common ends of two texts: prefix leading UTF-16 code units are equal in both, and suffix trailing
// ones, counted only after the prefix, so prefix + suffix never exceeds the shorter length.
struct DiffBounds {
  int prefix = 0;
  int suffix = 0;

  bool operator==(const DiffBounds&) const = default;
};

DiffBounds diffBounds(QStringView oldText, QStringView newText);

// Where the caret goes when the document replaced a field's text: kept (clamped) for an equal text,
// else at the end of the changed stretch of the new text.
int caretAfterExternalEdit(const QString& oldText, const QString& newText, int oldCaret);

// The text's lines that are not blank, joined by LF; CRLF and CR count as LF. Kept lines keep their
// spaces.
QString withoutBlankLines(const QString& text);

}  // namespace quelta
