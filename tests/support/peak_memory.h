#pragma once

#include <QByteArray>
#include <QFile>
#include <QtGlobal>

namespace quelta::test {

// How far the memory the process holds rose at its peak since this was made, from the kernel's count of
// resident pages (the peak is reset when this is made).
class PeakMemory {
 public:
  PeakMemory() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
      qFatal("the peak of resident memory could not be reset");
    clear.close();
    start_ = peak();
  }

  qint64 growth() const { return peak() - start_; }

 private:
  static qint64 peak() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
      qFatal("the process status could not be read");
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("VmHWM:"))
        return line.mid(6).trimmed().split(' ').front().toLongLong() * 1024;
    qFatal("the process status has no peak of resident memory");
  }

  qint64 start_ = 0;
};

// JSON of about `bytes` whose value takes the most memory per byte: `before`, "[{},{},…]", `after`.
inline QByteArray emptyObjects(qsizetype bytes, const QByteArray& before = {}, const QByteArray& after = {}) {
  QByteArray text;
  text.reserve(bytes + before.size() + after.size() + 4);
  text = before + "[{}";
  while (text.size() < before.size() + bytes)
    text += ",{}";
  return text + "]" + after;
}

}  // namespace quelta::test
