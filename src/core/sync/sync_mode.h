#pragma once

#include <QString>

namespace quelta {

// Which synchronisation runs: the cloud service, the local network, or both.
enum class SyncMode { cloud, lan, hybrid };

inline QString syncModeToText(SyncMode mode) {
  switch (mode) {
    case SyncMode::lan:
      return QStringLiteral("lan");
    case SyncMode::hybrid:
      return QStringLiteral("hybrid");
    case SyncMode::cloud:
      break;
  }
  return QStringLiteral("cloud");
}

// "lan" and "hybrid" are read as such; any other text is the cloud.
inline SyncMode syncModeFromText(const QString& text) {
  if (text == QLatin1String("lan"))
    return SyncMode::lan;
  if (text == QLatin1String("hybrid"))
    return SyncMode::hybrid;
  return SyncMode::cloud;
}

}  // namespace quelta
