/*
 * Keeps the sources in one mutex-guarded list, created on first use; collecting copies that list
 * and calls each source in turn.
 */
#include "shared/proofreading/license_registry.h"

#include <QMutex>

namespace quelta {

namespace {

struct Sources {
  QMutex mutex;
  QList<LicenseRegistry::Source> list;
};

Sources& sources() {
  static Sources instance;
  return instance;
}

}  // namespace

void LicenseRegistry::addLicense(Source source) {
  Sources& s = sources();
  const QMutexLocker lock(&s.mutex);
  s.list.append(std::move(source));
}

QList<LicenseEntry> LicenseRegistry::collect() {
  QList<Source> snapshot;
  {
    Sources& s = sources();
    const QMutexLocker lock(&s.mutex);
    // Copied so that sources run without the lock: one that calls addLicense would otherwise
    // deadlock on the non-recursive mutex.
    snapshot = s.list;
  }
  QList<LicenseEntry> entries;
  for (const Source& source : snapshot) {
    entries.append(source());
  }
  return entries;
}

}  // namespace quelta
