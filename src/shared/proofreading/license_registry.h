#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace quelta {

// One notice of the licence list: the packages it covers and its text.
struct LicenseEntry {
  QStringList packages;
  QString text;

  bool operator==(const LicenseEntry&) const = default;
};

// The process-wide list of third-party licence notices that the about screen shows. Sources are lazy:
// nothing is read until the list is collected.
class LicenseRegistry {
 public:
  using Source = std::function<QList<LicenseEntry>()>;

  static void addLicense(Source source);
  // Every entry of every source added so far, in the order the sources were added.
  static QList<LicenseEntry> collect();
};

}  // namespace quelta
