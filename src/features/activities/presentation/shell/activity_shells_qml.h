#pragma once

#include "core/time/clock.h"
#include "features/activities/presentation/activity_values.h"
#include "features/activities/presentation/shell/desktop_shell_state.h"
#include "features/activities/presentation/shell/mobile_shell_state.h"

#include <QtQml/qqmlregistration.h>
#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <QVariant>

#include <memory>

namespace quelta {

// The shells' clock: the system's, or the moment a test pins.
class PinnableClock final : public Clock {
 public:
  DateTime now() const override;
  void pin(const QDateTime& at) { pinned_ = at; }

 private:
  QDateTime pinned_;
};

// The day range label for the QML headers.
class DayRangeLabelQml : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(DayRangeLabel)
  QML_SINGLETON

 public:
  using QObject::QObject;
  // `singleDay` undefined: the single-day form exactly when `count` is 1.
  Q_INVOKABLE QString text(const QDateTime& day, int count, const QDateTime& now, bool russian,
                           const QVariant& singleDay = {}) const;
};

// The desktop activities shell's navigation for QML. Modes cross by key ("timeline", "days", "calendar",
// "list"), zooms as "month" or "year"; every change of the navigation is one `changed`.
class DesktopShellNavigation : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(quelta::ActivitiesSnapshotValue snapshot READ snapshot WRITE setSnapshot NOTIFY changed)
  // A fixed moment for the shell's clock (tests); invalid: the system clock.
  Q_PROPERTY(QDateTime pinnedNow READ pinnedNow WRITE setPinnedNow NOTIFY changed)
  Q_PROPERTY(QString mode READ mode NOTIFY changed)
  Q_PROPERTY(int daysCount READ daysCount NOTIFY changed)
  Q_PROPERTY(int lastDaysCount READ lastDaysCount NOTIFY changed)
  Q_PROPERTY(int visibleColumns READ visibleColumns NOTIFY changed)
  Q_PROPERTY(QDateTime selectedDay READ selectedDay NOTIFY changed)
  Q_PROPERTY(bool showCompleted READ showCompleted NOTIFY changed)
  Q_PROPERTY(int calendarYear READ calendarYear NOTIFY changed)
  Q_PROPERTY(QString calendarZoom READ calendarZoom NOTIFY changed)
  Q_PROPERTY(QDateTime calendarMonth READ calendarMonth NOTIFY changed)
  Q_PROPERTY(double progress READ progress NOTIFY changed)
  Q_PROPERTY(int progressComputations READ progressComputations NOTIFY changed)

 public:
  explicit DesktopShellNavigation(QObject* parent = nullptr);

  ActivitiesSnapshotValue snapshot() const { return snapshot_; }
  void setSnapshot(const ActivitiesSnapshotValue& snapshot);
  QDateTime pinnedNow() const { return pinnedNow_; }
  void setPinnedNow(const QDateTime& at);
  QString mode() const { return keyOfDesktopMode(state_.mode()); }
  int daysCount() const { return state_.daysCount(); }
  int lastDaysCount() const { return state_.lastDaysCount(); }
  int visibleColumns() const { return state_.visibleColumns(); }
  QDateTime selectedDay() const;
  bool showCompleted() const { return state_.showCompleted(); }
  int calendarYear() const { return state_.calendarYear(); }
  QString calendarZoom() const;
  QDateTime calendarMonth() const;
  double progress() const;
  int progressComputations() const { return state_.progressComputations(); }
  DesktopShellState& state() { return state_; }

  Q_INVOKABLE void applyInitialMode(const QString& key);
  Q_INVOKABLE void changeMode(const QString& key);
  Q_INVOKABLE void prev();
  Q_INVOKABLE void next();
  Q_INVOKABLE void today();
  Q_INVOKABLE void selectDay(const QDateTime& day);
  Q_INVOKABLE void setDaysCount(int count);
  Q_INVOKABLE void setVisibleColumns(int columns);
  Q_INVOKABLE void setCalendarZoom(const QString& zoom);
  Q_INVOKABLE void setShowCompleted(bool show);
  Q_INVOKABLE void selectYearDay(const QDateTime& day);
  // A date-time, or null in the calendar and list modes.
  Q_INVOKABLE QVariant initialDueDate() const;

 Q_SIGNALS:
  void changed();

 private:
  PinnableClock clock_;
  mutable DesktopShellState state_;
  ActivitiesSnapshotValue snapshot_;
  QDateTime pinnedNow_;
};

// The compact activities shell's navigation for QML: view "list" or "timeline", display modes by key,
// the header's collapse, the floating bar's actions and the minute clock. `scrollJump` asks the shell's
// scroll view to jump to the top, now or after the frame.
class MobileShellNavigation : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(quelta::ActivitiesSnapshotValue snapshot READ snapshot WRITE setSnapshot NOTIFY changed)
  Q_PROPERTY(QDateTime pinnedNow READ pinnedNow WRITE setPinnedNow NOTIFY changed)
  // How often the clock is renewed; a minute unless a test says otherwise.
  Q_PROPERTY(int nowInterval READ nowInterval WRITE setNowInterval NOTIFY changed)
  // The opening state, applied once by `start`.
  Q_PROPERTY(bool initialIsList MEMBER initialIsList_ NOTIFY changed)
  Q_PROPERTY(QString initialDisplayMode MEMBER initialDisplayMode_ NOTIFY changed)
  Q_PROPERTY(bool started READ started NOTIFY changed)
  Q_PROPERTY(bool isListMode READ isListMode NOTIFY changed)
  Q_PROPERTY(QString viewMode READ viewMode NOTIFY changed)
  Q_PROPERTY(QString displayMode READ displayMode NOTIFY changed)
  Q_PROPERTY(QString activeModeKey READ activeModeKey NOTIFY changed)
  Q_PROPERTY(QString floatingBarState READ floatingBarState NOTIFY changed)
  Q_PROPERTY(int daysCount READ daysCount NOTIFY changed)
  Q_PROPERTY(int lastDaysCount READ lastDaysCount NOTIFY changed)
  Q_PROPERTY(int shownDaysCount READ shownDaysCount NOTIFY changed)
  Q_PROPERTY(QDateTime startDay READ startDay NOTIFY changed)
  Q_PROPERTY(QDateTime now READ now NOTIFY nowChanged)
  Q_PROPERTY(bool showCompleted READ showCompleted NOTIFY changed)
  Q_PROPERTY(bool headerCollapsed READ headerCollapsed NOTIFY changed)
  Q_PROPERTY(bool modeBarHasDaysSlider READ modeBarHasDaysSlider NOTIFY changed)
  Q_PROPERTY(double progress READ progress NOTIFY changed)
  Q_PROPERTY(int progressComputations READ progressComputations NOTIFY changed)
  Q_PROPERTY(bool russian MEMBER russian_ NOTIFY changed)
  Q_PROPERTY(QString rangeLabel READ rangeLabel NOTIFY changed)

 public:
  explicit MobileShellNavigation(QObject* parent = nullptr);

  ActivitiesSnapshotValue snapshot() const { return snapshot_; }
  void setSnapshot(const ActivitiesSnapshotValue& snapshot);
  QDateTime pinnedNow() const { return pinnedNow_; }
  void setPinnedNow(const QDateTime& at);
  int nowInterval() const { return timer_.interval(); }
  void setNowInterval(int interval);
  bool started() const { return state_ != nullptr; }
  bool isListMode() const { return state_ && state_->isListMode(); }
  QString viewMode() const { return isListMode() ? QStringLiteral("list") : QStringLiteral("timeline"); }
  QString displayMode() const;
  QString activeModeKey() const;
  QString floatingBarState() const;
  int daysCount() const { return state_ ? state_->daysCount() : 1; }
  int lastDaysCount() const { return state_ ? state_->lastDaysCount() : 1; }
  int shownDaysCount() const { return state_ ? state_->shownDaysCount() : 1; }
  QDateTime startDay() const;
  QDateTime now() const;
  bool showCompleted() const { return state_ && state_->showCompleted(); }
  bool headerCollapsed() const { return state_ && state_->headerCollapsed(); }
  bool modeBarHasDaysSlider() const { return state_ && state_->modeBarHasDaysSlider(); }
  double progress() const;
  int progressComputations() const { return state_ ? state_->progressComputations() : 0; }
  QString rangeLabel() const;
  MobileShellState* state() { return state_.get(); }

  // Applies the opening state and starts the clock; once.
  Q_INVOKABLE void start();
  Q_INVOKABLE void tick();
  // The scroll view's offset, or null while none is attached.
  Q_INVOKABLE void scrolled(const QVariant& offset);
  Q_INVOKABLE void setStartDay(const QDateTime& day);
  Q_INVOKABLE void shiftDays(int days);
  Q_INVOKABLE void goToToday();
  Q_INVOKABLE void setShowCompleted(bool show);
  Q_INVOKABLE void modeBarPrev();
  Q_INVOKABLE void modeBarNext();
  Q_INVOKABLE void setDaysCount(int count);
  Q_INVOKABLE void changeDisplayModeFromBar(const QString& mode);
  Q_INVOKABLE void toggleViewModeFromBar();
  Q_INVOKABLE void toggleViewMode();
  Q_INVOKABLE void selectMode(const QString& key);
  Q_INVOKABLE void shiftDaysByPage(int pages);
  Q_INVOKABLE void floatingPrev();
  Q_INVOKABLE void floatingNext();
  Q_INVOKABLE void floatingToday();
  Q_INVOKABLE void floatingSelectList();
  Q_INVOKABLE void floatingSelectDisplayMode(const QString& mode);
  Q_INVOKABLE QVariant initialDueDate() const;
  // The day to move to before scrolling to `activity`, or null to stay.
  Q_INVOKABLE QVariant dayToShowFor(const quelta::ActivityValue& activity) const;
  Q_INVOKABLE double scrollTargetFor(const quelta::ActivityValue& resolved, double maxOffset) const;

 Q_SIGNALS:
  void changed();
  void nowChanged();
  // "now" or "afterFrame".
  void scrollJump(const QString& when);
  void listViewToggled(bool isList);

 private:
  void settle(ShellScrollJump jump);

  PinnableClock clock_;
  std::unique_ptr<MobileShellState> state_;
  ActivitiesSnapshotValue snapshot_;
  QDateTime pinnedNow_;
  QTimer timer_;
  bool initialIsList_ = false;
  QString initialDisplayMode_ = QStringLiteral("timeline");
  bool russian_ = false;
};

}  // namespace quelta
