#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace quelta {

// Characters of a peer's device name that are kept.
inline constexpr qsizetype kMaxDeviceNameCharacters = 64;

// A device name a peer announced, as this device shows and keeps it: its first kMaxDeviceNameCharacters
// characters without control characters, line and paragraph separators, or the marks that reorder the
// text around them, trimmed; none when nothing is left. Whoever reaches the network may announce a name,
// and it is shown in lists and stored with the trusted devices.
std::optional<QString> readableDeviceName(QStringView announced);

}  // namespace quelta
