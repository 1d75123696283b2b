#pragma once

#include "core/async/lifetime.h"
#include "core/error/failure.h"

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QString>

#include <nlohmann/json.hpp>

#include <QCoroTask>

#include <optional>

namespace quelta {

class AppDatabase;

// Where the desktop window was: a size always, a position only when known.
struct WindowPlacement {
  std::optional<double> x;
  std::optional<double> y;
  double width = 0;
  double height = 0;
  bool maximized = false;
  bool fullscreen = false;

  bool operator==(const WindowPlacement&) const = default;

  nlohmann::ordered_json toMap() const;
  // Nothing without a numeric "width" and "height"; a missing or null position stays unknown.
  static std::optional<WindowPlacement> fromMap(const nlohmann::json& map);
};

// A page open in a tab that can be opened again at the next start.
struct OpenRecord {
  QString kind;  // "knowledgeEditor" or "tagDetail"
  QString id;

  bool operator==(const OpenRecord&) const = default;

  nlohmann::ordered_json toMap() const;
  static std::optional<OpenRecord> fromMap(const nlohmann::json& map);
};

struct TabSessionEntry {
  QString destination;          // kept as read; unknown names map to activities when the tabs are rebuilt
  QList<OpenRecord> openStack;  // bottom page first

  bool operator==(const TabSessionEntry&) const = default;

  nlohmann::ordered_json toMap() const;
  static std::optional<TabSessionEntry> fromMap(const nlohmann::json& map);
};

struct TabSession {
  QList<TabSessionEntry> tabs;  // never empty when read back
  int activeIndex = 0;

  bool operator==(const TabSession&) const = default;

  nlohmann::ordered_json toMap() const;
  // Elements of the wrong kind are dropped one by one; nothing when no tab remains.
  static std::optional<TabSession> fromMap(const nlohmann::json& map);
};

// The window placement and the tab session of one account, in its database's meta table as JSON text
// under "desktop_window" and "desktop_tabs", and in memory. A save replaces the in-memory value at once, so
// a reader made later sees it before the write has reached the file. A stored text that is not a JSON
// object, or a field of another JSON type than expected, reads as absent.
class DesktopSessionStore : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the wiring of an account's services")

 public:
  static inline const QString kWindowKey = QStringLiteral("desktop_window");
  static inline const QString kTabsKey = QStringLiteral("desktop_tabs");

  explicit DesktopSessionStore(AppDatabase& database, QObject* parent = nullptr);

  QCoro::Task<Result<void>> load();

  const std::optional<WindowPlacement>& windowPlacement() const { return windowPlacement_; }
  const std::optional<TabSession>& tabSession() const { return tabSession_; }

  QCoro::Task<Result<void>> saveWindowPlacement(WindowPlacement placement);
  QCoro::Task<Result<void>> saveTabSession(TabSession session);

 private:
  AppDatabase& database_;
  std::optional<WindowPlacement> windowPlacement_;
  std::optional<TabSession> tabSession_;
  Lifetime lifetime_;
};

}  // namespace quelta
