#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace quelta {

// Characters of a peer's device name that are kept.
inline constexpr qsizetype kMaxDeviceNameCharacters = 64;

// A device name a peer announced, as this device shows and keeps it: its first kMaxDeviceNameCharacters
// characters without control characters, line and paragraph separators, format characters (the marks
// that reorder the text around them among them), noncharacters and the fillers that draw nothing,
// trimmed; none when nothing is left. Whoever reaches the network may announce a name, and it is shown in
// lists and stored with the trusted devices. A joiner between two drawn characters and a variation
// selector after one stay: they shape them (emoji sequences, Persian words) and cannot stand alone.
std::optional<QString> readableDeviceName(QStringView announced);

// What to show for a device: its readable name, else its id read the same way (ids travel in the open
// too), else an empty text, for which the screen shows its own placeholder.
QString shownDeviceName(QStringView name, QStringView deviceId);

}  // namespace quelta
