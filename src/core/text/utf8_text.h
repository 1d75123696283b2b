#pragma once

#include <QByteArrayView>
#include <QString>

#include <string>

namespace quelta {

// UTF-8 text as a string with every one of its characters. QString::fromUtf8 drops a leading U+FEFF as a
// byte-order mark, but in stored and received text it is a character like any other: a title, id or
// block text that starts with it must read back unchanged. Invalid sequences become U+FFFD as there.
QString textFromUtf8(QByteArrayView bytes);

inline QString textFromUtf8(const char* data, qsizetype size) {
  return textFromUtf8(QByteArrayView(data, size));
}
inline QString textFromUtf8(const std::string& text) {
  return textFromUtf8(QByteArrayView(text.data(), qsizetype(text.size())));
}

}  // namespace quelta
