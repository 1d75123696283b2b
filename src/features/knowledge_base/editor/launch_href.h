#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace quelta {

// Hands an address to the platform; the system's one opens it in the default browser or mail program.
using LinkOpener = std::function<bool(const QUrl&)>;
LinkOpener systemLinkOpener();

// Opens a link target of a page. Pages arrive from synced peers, so only web and mail addresses are
// opened; anything else (files, custom schemes, scripts) and text that is no address open nothing.
// Returns whether the address was handed to the opener; whether opening worked is not checked.
bool launchHref(const QString& href, const LinkOpener& opener = systemLinkOpener());

}  // namespace quelta
