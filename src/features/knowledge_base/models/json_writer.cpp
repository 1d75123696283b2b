/*
 * Each method either appends to the buffer or, when there is none, adds an estimate to counted_.
 * The same sequence of calls can therefore run twice, first to size the buffer and then to fill
 * it. Commas, colons and brackets are up to the caller, since nothing here tracks the nesting.
 * Numbers and whole trees are first formatted in scratch_, which is cleared and reused from call
 * to call.
 */
#include "features/knowledge_base/models/json_writer.h"

#include <charconv>

namespace quelta {

JsonWriter& JsonWriter::string(QStringView text) {
  static constexpr char16_t kHex[] = u"0123456789abcdef";
  if (out_ == nullptr) {
    // The two extra units are the quotes.
    counted_ += text.size() + 2;
    return *this;
  }
  out_->append(u'"');
  const QChar* p = text.data();
  const QChar* const end = p + text.size();
  // run marks the start of the text not yet copied; flush appends it in one piece up to p, so
  // ordinary text is not copied unit by unit.
  const QChar* run = p;
  const auto flush = [&] {
    if (p != run) {
      out_->append(run, p - run);
    }
  };
  while (p != end) {
    const char16_t c = p->unicode();
    if (c >= 0x20 && c != u'"' && c != u'\\' && (c < 0xD800 || c > 0xDFFF)) {
      ++p;
      continue;
    }
    if (c >= 0xD800 && c <= 0xDBFF && p + 1 != end && p[1].unicode() >= 0xDC00 && p[1].unicode() <= 0xDFFF) {
      // A complete surrogate pair is valid text and stays in the run.
      p += 2;
      continue;
    }
    flush();
    switch (c) {
      case u'"':
        out_->append(u"\\\"");
        break;
      case u'\\':
        out_->append(u"\\\\");
        break;
      case u'\b':
        out_->append(u"\\b");
        break;
      case u'\t':
        out_->append(u"\\t");
        break;
      case u'\n':
        out_->append(u"\\n");
        break;
      case u'\f':
        out_->append(u"\\f");
        break;
      case u'\r':
        out_->append(u"\\r");
        break;
      default:
        if (c < 0x20) {
          out_->append(u"\\u00");
          out_->append(QChar(kHex[c >> 4]));
          out_->append(QChar(kHex[c & 0xF]));
        } else if (!(c <= 0xDBFF && p + 1 == end)) {
          // Reached by lone surrogates only; a high one in last place fails the condition and
          // writes nothing.
          out_->append(QChar(QChar::ReplacementCharacter));
        }
    }
    ++p;
    // The next run starts after the unit just handled, or it would be written a second time
    // unescaped.
    run = p;
  }
  flush();
  out_->append(u'"');
  return *this;
}

JsonWriter& JsonWriter::number(double value) {
  if (out_ == nullptr) {
    counted_ += 24;
    return *this;
  }
  scratch_.clear();
  appendDouble(scratch_, value);
  out_->append(QLatin1StringView(scratch_.data(), static_cast<qsizetype>(scratch_.size())));
  return *this;
}

JsonWriter& JsonWriter::integer(qint64 value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (out_ == nullptr) {
    counted_ += result.ptr - buffer;
    return *this;
  }
  out_->append(QLatin1StringView(buffer, result.ptr));
  return *this;
}

JsonWriter& JsonWriter::json(const Json& value) {
  scratch_.clear();
  appendJson(scratch_, value);
  if (out_ == nullptr) {
    // Counts UTF-8 bytes, which for text beyond ASCII is more than the UTF-16 units later
    // appended.
    counted_ += static_cast<qsizetype>(scratch_.size());
    return *this;
  }
  out_->append(QString::fromUtf8(scratch_.data(), static_cast<qsizetype>(scratch_.size())));
  return *this;
}

}  // namespace quelta
