#pragma once

#include "features/knowledge_base/models/json_text.h"

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

namespace quelta {

// Writes the stored page format straight into one UTF-16 buffer, the same text as writeJson of the
// records' JSON trees without building them: the text fields go from QString to the page's text without
// passing through UTF-8. A lone surrogate in a field is written as U+FFFD, and one at the end of a field is
// dropped, as the conversion to UTF-8 does.
//
// A writer made without a buffer only adds up about how long the text will be (escapes aside), so that the
// buffer can be allocated once: on a large page, growing it step by step costs more than writing it.
class JsonWriter {
 public:
  explicit JsonWriter(QString& out) : out_(&out) {}
  JsonWriter() = default;

  qsizetype counted() const { return counted_; }

  // Structure and member names, written as they are (ASCII).
  JsonWriter& raw(QStringView text) {
    if (out_ != nullptr) {
      out_->append(text);
    } else {
      counted_ += text.size();
    }
    return *this;
  }
  JsonWriter& string(QStringView text);
  JsonWriter& number(double value);  // as appendDouble
  JsonWriter& integer(qint64 value);
  JsonWriter& boolean(bool value) { return raw(value ? u"true" : u"false"); }
  // Any JSON tree, as appendJson writes it.
  JsonWriter& json(const Json& value);

 private:
  QString* out_ = nullptr;
  qsizetype counted_ = 0;
  std::string scratch_;
};

}  // namespace quelta
