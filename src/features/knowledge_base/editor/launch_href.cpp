/*
 * Opens web and mail links through a given opener and refuses other schemes, relative links and
 * malformed addresses before the opener is called.
 */
#include "features/knowledge_base/editor/launch_href.h"

#include <QDesktopServices>

namespace quelta {

using namespace Qt::StringLiterals;

LinkOpener systemLinkOpener() {
  return [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

bool launchHref(const QString& href, const LinkOpener& opener) {
  const QUrl url(href.trimmed(), QUrl::StrictMode);
  if (href.trimmed().isEmpty() || !url.isValid()) {
    return false;
  }
  const QString scheme = url.scheme().toLower();
  const bool web = (scheme == u"http"_s || scheme == u"https"_s) && !url.host().isEmpty();
  const bool mail = scheme == u"mailto"_s && !url.path().isEmpty();
  if (!web && !mail) {
    return false;
  }
  // The opener's result is not used: true means the link was handed over.
  opener(url);
  return true;
}

}  // namespace quelta
