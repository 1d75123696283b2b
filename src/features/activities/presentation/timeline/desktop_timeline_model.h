#pragma once

#include "features/activities/presentation/activity_values.h"
#include "features/activities/presentation/timeline/timeline_drag_selection.h"
#include "features/activities/presentation/timeline/timeline_grouping.h"
#include "features/activities/presentation/timeline/timeline_row_layout.h"
#include "shared/theme/app_colors.h"

#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFont>
#include <QHash>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QVariantAnimation>

#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace quelta {

// What lies under the pointer in the rows area: a block's middle, one of its grips (inside a wide block,
// outside a narrow one), the click area over its spilled title, the toggle beside a parent block (a
// control of its own), or nothing of a block.
enum class TimelineBlockZone { none, body, gripLeft, gripRight, spill, toggle };

struct TimelineBlockHit {
  // The model row, or -1.
  int row = -1;
  TimelineBlockZone zone = TimelineBlockZone::none;
  bool operator==(const TimelineBlockHit&) const = default;
};

// The blocks of the desktop timeline near the viewport, as rows for a Repeater. The grouping is kept per
// day and data revision, the row layout is recomputed as data, and rows change in place: a new layout
// updates the rows whose placement moved, and scrolling inserts and removes rows at the window's edges,
// so 2,000 occurrences never become 2,000 items.
class DesktopTimelineModel : public QAbstractListModel, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(quelta::ActivitiesSnapshotValue snapshot READ snapshot WRITE setSnapshot NOTIFY inputsChanged)
  Q_PROPERTY(QDateTime anchorDay READ anchorDayValue WRITE setAnchorDay NOTIFY inputsChanged)
  Q_PROPERTY(bool showCompleted READ showCompleted WRITE setShowCompleted NOTIFY inputsChanged)
  Q_PROPERTY(int daysBefore READ daysBefore WRITE setDaysBefore NOTIFY inputsChanged)
  Q_PROPERTY(int daysAfter READ daysAfter WRITE setDaysAfter NOTIFY inputsChanged)
  Q_PROPERTY(QDateTime now READ nowValue WRITE setNow NOTIFY inputsChanged)
  Q_PROPERTY(quelta::TimelineDragSelection* selection READ selection WRITE setSelection NOTIFY inputsChanged)
  Q_PROPERTY(double windowX READ windowX WRITE setWindowX NOTIFY windowChanged)
  Q_PROPERTY(double windowWidth READ windowWidth WRITE setWindowWidth NOTIFY windowChanged)
  // The window's top in the rows' coordinates and its height; unbounded until told, so a timeline that
  // shows all its rows at once keeps them all.
  Q_PROPERTY(double windowY READ windowY WRITE setWindowY NOTIFY windowChanged)
  Q_PROPERTY(double windowHeight READ windowHeight WRITE setWindowHeight NOTIFY windowChanged)
  Q_PROPERTY(double margin READ margin WRITE setMargin NOTIFY windowChanged)
  // The hovered block of the whole timeline, { id, parentId } or null: the rows it lights up (its parent
  // and direct children) and the row whose grips it shows change, no other.
  Q_PROPERTY(QVariant hoveredRecord READ hoveredRecord WRITE setHoveredRecord NOTIFY hoveredRecordChanged)
  // The most visible rows of any day (at least 1), which sets the content's natural height.
  Q_PROPERTY(int rowCountMax READ rowCountMax NOTIFY layoutChanged)
  Q_PROPERTY(int blockCount READ blockCount NOTIFY layoutChanged)
  Q_PROPERTY(int count READ count NOTIFY countChanged)
  Q_PROPERTY(int computedDays READ computedDays NOTIFY layoutChanged)
  // The pointer is over a grip (inside or outer): a parent toggle there lies under that grip.
  Q_PROPERTY(bool pointerOnGrip READ pointerOnGrip NOTIFY pointerOnGripChanged)

 public:
  enum Role {
    KeyRole = Qt::UserRole + 1,
    ActivityRole,
    ActivityIdRole,
    ParentIdRole,
    DayOffsetRole,
    DayRole,
    RowRole,
    LeftRole,
    BlockWidthRole,
    AlignEndRole,
    MaxContentWidthRole,
    CutRole,
    SelectedRole,
    FollowsGroupRole,
    DraggedRole,
    ChildCountRole,
    ExpandedRole,
    ToggleXRole,
    HintXRole,
    OverflowXRole,
    OverflowWidthRole,
    OuterGripsRole,
    TitleRole,
    IconRole,
    IconFillRole,
    ProgressRole,
    HighlightedRole,
    // The pointer is over this occurrence and its title is cut: its tooltip shows.
    PointerOverRole,
    // The block takes presses: the one a press went to, or the one being dragged.
    TakesPointerRole,
    // A press went to the parent toggle beside this block: it alone of the toggles takes presses.
    ToggleTakesPointerRole,
  };

  explicit DesktopTimelineModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  ActivitiesSnapshotValue snapshot() const { return snapshot_; }
  void setSnapshot(const ActivitiesSnapshotValue& snapshot);
  QDateTime anchorDayValue() const;
  void setAnchorDay(const QDateTime& day);
  bool showCompleted() const { return showCompleted_; }
  void setShowCompleted(bool on);
  int daysBefore() const { return daysBefore_; }
  void setDaysBefore(int days);
  int daysAfter() const { return daysAfter_; }
  void setDaysAfter(int days);
  QDateTime nowValue() const;
  void setNow(const QDateTime& now);
  TimelineDragSelection* selection() const { return selection_; }
  void setSelection(TimelineDragSelection* selection);
  double windowX() const { return windowX_; }
  void setWindowX(double v);
  double windowWidth() const { return windowWidth_; }
  void setWindowWidth(double v);
  double windowY() const { return windowY_; }
  void setWindowY(double v);
  double windowHeight() const { return windowHeight_; }
  void setWindowHeight(double v);
  double margin() const { return margin_; }
  void setMargin(double v);
  QVariant hoveredRecord() const { return hoveredRecord_; }
  void setHoveredRecord(const QVariant& record);
  int rowCountMax() const { return rowCountMax_; }
  // Every visible block of the days grouped, placed or not.
  int blockCount() const { return plan_ ? int(plan_->blockCount()) : 0; }
  int count() const { return int(rows_.size()); }
  int computedDays() const { return cache_.computedDays(); }

  // The title measure; the Inter 13 px semi-bold line width unless set (tests inject their own).
  void setTitleMeasure(std::function<double(const QString&)> measure);
  // The placements of the rows near the window (every row while the window's height is unbounded) and of
  // the dragged block; `placementOf` answers for any block.
  const QList<TimelineBlockPlacement>& placements() const { return placements_; }
  const TimelineDayActivities& grouping() const { return grouping_; }

  Q_INVOKABLE bool isParentExpanded(const QString& parentId, int dayOffset) const;
  Q_INVOKABLE void toggleParentExpand(const QString& parentId, int dayOffset);
  // The row of a block key, or -1 when it is not near the viewport.
  Q_INVOKABLE int indexOfKey(const QString& key) const;
  Q_INVOKABLE QVariantMap placementOf(const QString& key) const;
  // What the pointer at `at` (rows area coordinates) is over, as the items are stacked: the outer grips
  // and parent toggles above every block, later rows above earlier ones and the dragged block above all.
  // A toggle is a control of its own (its parent's row, no block under it); the overdue hint lets the
  // pointer through.
  TimelineBlockHit blockAt(QPointF at) const;
  // The pointer is at `at`, or gone: the block under it becomes the hovered record (its grips and its
  // family's highlight). The zone it is over is returned.
  TimelineBlockZone pointTo(std::optional<QPointF> at);
  // A press at `at`, before the window delivers it: the pointer is there, and what lies under it (a
  // block, its spilled title or a toggle) alone takes presses until `releasePress`. A pointer move with
  // no button held enables nothing, so looking for the items under it passes every block by.
  TimelineBlockZone pressAt(QPointF at);
  void releasePress();
  bool pointerOnGrip() const;
  // The drag a press at the pointer starts: a resize over one of the block's grips, else a move. The
  // block under the pointer owns the whole press, grips included, so the cursor and the drag agree.
  TimelineBlockDragMode pointerDragMode() const;
  // The same as a TimelineDragSurface.Mode, for QML (its values are those of TimelineBlockDragMode).
  Q_INVOKABLE int pointerDragModeValue() const { return int(pointerDragMode()); }
  // Where grips show, in the rows area's coordinates: the inside grips of the block under the pointer
  // (unless it is dragged, or the pointer is on its spilled title), each but where the block's title runs
  // under it, and the outer grips of every narrow occurrence of the hovered record (none while a block is
  // dragged). Left grip first, then right, block by block.
  const QList<QRectF>& gripLooks() const { return gripLooks_; }
  double measureTitle(const QString& title);
  // The task a double click makes: "Untitled" (or the Russian title) at `at`, open-ended, no form.
  Q_INVOKABLE quelta::ActivityValue newActivityAt(const QDateTime& at, bool russian) const;
  // Whether the occurrence of `day` is already done (its override status or, for a series, the day).
  Q_INVOKABLE bool isCompletedOn(const quelta::ActivityValue& activity, const QDateTime& day) const;
  // The 24 labels of the time axis in a time format ("system", "h24", "h12") and locale.
  Q_INVOKABLE QStringList hourLabels(const QString& timeFormat, const QString& locale) const;

  void classBegin() override { ready_ = false; }
  void componentComplete() override;

 Q_SIGNALS:
  void inputsChanged();
  void windowChanged();
  void layoutChanged();
  void countChanged();
  void hoveredRecordChanged();
  void pointerOnGripChanged();
  void gripLooksChanged();

 private:
  void scheduleRebuild();
  void rebuild();
  void relayout();
  void onDragStateChanged();
  void syncRows();
  // The rows whose blocks can reach the window: `syncRows` keeps items of these alone.
  std::pair<int, int> windowRows() const;
  void placeRowsAround(const std::pair<int, int>& rows);
  bool highlighted(const Activity& a) const;
  bool pointerOver(const TimelineBlockPlacement& p) const;
  // The hovered record and the block under the pointer change together, and only rows whose hover
  // roles change hear of it.
  void setHover(std::optional<QString> id, QString parentId, QVariant record,
                std::optional<std::pair<QString, int>> pointer);
  void setPointerZone(TimelineBlockZone zone);
  void setPressed(std::optional<std::pair<QString, int>> block,
                  std::optional<std::pair<QString, int>> toggle);
  void updateGripLooks();

  ActivitiesSnapshotValue snapshot_;
  CalendarDate anchorDay_;
  bool showCompleted_ = false;
  int daysBefore_ = 7;
  int daysAfter_ = 7;
  DateTime now_;
  QPointer<TimelineDragSelection> selection_;
  double windowX_ = 0;
  double windowWidth_ = 0;
  double windowY_ = 0;
  double windowHeight_ = std::numeric_limits<double>::infinity();
  double margin_ = 400;
  QVariant hoveredRecord_;
  std::optional<QString> hoveredId_;
  QString hoveredParentId_;
  // The block under the pointer: activity id and day offset.
  std::optional<std::pair<QString, int>> pointer_;
  // A drag was running at the last drag state change.
  bool dragRunning_ = false;
  TimelineBlockZone pointerZone_ = TimelineBlockZone::none;
  // What the last press went to (activity id and day offset): a block, or the toggle beside a parent.
  std::optional<std::pair<QString, int>> pressed_;
  std::optional<std::pair<QString, int>> pressedToggle_;
  QList<QRectF> gripLooks_;

  QHash<QString, bool> expanded_;
  QHash<QString, double> titleWidths_;
  std::function<double(const QString&)> measure_;
  QFont titleFont_;

  TimelineGroupingCache cache_;
  TimelineDayActivities grouping_;
  // Open children by parent of the snapshot, worked out once per snapshot.
  TimelineOpenChildren openChildren_;
  // The layout's walk over every block for the current input; the rows near the window are placed from it.
  std::unique_ptr<TimelineRowLayoutPlan> plan_;
  QList<TimelineBlockPlacement> placements_;
  // The rows placed, both included; a window that moves within them places nothing again.
  int placedFirst_ = 0;
  int placedLast_ = -1;
  // Indexes into placements_ of the rows shown, in placement order.
  QList<TimelineBlockPlacement> rows_;
  int rowCountMax_ = 1;
  bool ready_ = true;
  bool groupingStale_ = true;
};

// The pointer over a desktop timeline's rows area, watched by one item instead of one hover handler per
// block: it asks the model what lies under the pointer, which shows that block's hover, and sets the
// cursor (an open hand over a block, a closed hand while one is dragged, a resize arrow over a grip, a
// pointing hand over a parent toggle). It takes no press itself and lets hover pass on to the items
// below. Every press on the rows area is looked at before the window delivers it: the block, spilled
// title or toggle under it is enabled then and alone takes it, until the pointer moves on with every
// button up. Between presses no block is enabled, so a pointer move looking for the items under it
// passes them all by.
class TimelineBlockPointer : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(quelta::DesktopTimelineModel* model READ model WRITE setModel NOTIFY modelChanged)
  Q_PROPERTY(bool dragging READ dragging WRITE setDragging NOTIFY draggingChanged)

 public:
  explicit TimelineBlockPointer(QQuickItem* parent = nullptr);

  DesktopTimelineModel* model() const { return model_; }
  void setModel(DesktopTimelineModel* model);
  bool dragging() const { return dragging_; }
  void setDragging(bool on);

 Q_SIGNALS:
  void modelChanged();
  void draggingChanged();

 protected:
  void hoverEnterEvent(QHoverEvent* event) override;
  void hoverMoveEvent(QHoverEvent* event) override;
  void hoverLeaveEvent(QHoverEvent* event) override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Whether `scenePos` falls on the part of this item left unclipped by its ancestors.
  bool shows(QPointF scenePos) const;
  bool covered(QPointF scenePos) const;
  void pointTo(std::optional<QPointF> at);
  void pressAt(QPointF at);
  void showZone(TimelineBlockZone zone);
  void showCursor();

  QPointer<DesktopTimelineModel> model_;
  QPointer<QQuickWindow> window_;
  bool dragging_ = false;
  TimelineBlockZone zone_ = TimelineBlockZone::none;
};

// The grips' looks of a desktop timeline, drawn over its rows area where the model says grips show
// (`DesktopTimelineModel::gripLooks`). The blocks own the presses on their grips; this draws only. Every
// look is the same picture (handle, border, bar and shadow) drawn once per size and theme and shown as one
// scene-graph node per place, so a pointer going from block to block makes no item and touches a node or
// two. A look moves to the next place asked for once it has faded out; looks fade in and out over 120 ms,
// all of them from one animation here; one that goes on showing at the same place stays.
//
// Once its nodes are made, a change of the looks reaches them as the window synchronises its next frame,
// without marking this item changed: a frame with a changed item has the window deliver the pointer's
// hover over the whole scene again (in case something moved under a still pointer), and looks that take
// no pointer give it nothing to find.
class TimelineGripLooks : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(quelta::DesktopTimelineModel* model READ model WRITE setModel NOTIFY modelChanged)
  Q_PROPERTY(quelta::AppColors colors READ colors WRITE setColors NOTIFY colorsChanged)
  // How many places were ever needed at once: the nodes kept.
  Q_PROPERTY(int made READ made NOTIFY madeChanged)

 public:
  // The root of the looks' nodes while it lives (the scene graph frees nodes on its own thread, and
  // clears this as it does): shared between the item and the node, so either may go first.
  using NodeSlot = std::shared_ptr<std::atomic<QSGNode*>>;

  explicit TimelineGripLooks(QQuickItem* parent = nullptr);

  DesktopTimelineModel* model() const { return model_; }
  void setModel(DesktopTimelineModel* model);
  AppColors colors() const { return colors_; }
  void setColors(const AppColors& colors);
  int made() const { return int(looks_.size()); }
  // The look shown (or fading in) over `at`, in this item's coordinates, or -1.
  Q_INVOKABLE int lookAt(QPointF at) const;
  // The opacity a look is drawn with now, 0 for none.
  Q_INVOKABLE double lookOpacity(int look) const;

 Q_SIGNALS:
  void modelChanged();
  void colorsChanged();
  void madeChanged();

 protected:
  void componentComplete() override;
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  struct Look {
    QRectF rect;
    bool shown = false;
    double opacity = 0;
  };
  // The nodes follow the looks at the window's next frame.
  void redraw();
  // Run as the window synchronises, this item's thread waiting (as for updatePaintNode).
  void applyToNodes();
  void applyLooks(QSGNode* root);
  void sync();
  void show(Look& look, bool shown);
  // One step of every fading look toward its end, by the time since the last step.
  void fade();

  QPointer<DesktopTimelineModel> model_;
  AppColors colors_;
  // Bumped when the picture must be drawn again (another theme).
  int lookRevision_ = 0;
  std::vector<Look> looks_;
  QVariantAnimation fading_;
  QElapsedTimer sinceStep_;
  NodeSlot nodes_ = std::make_shared<std::atomic<QSGNode*>>(nullptr);
  bool nodesStale_ = false;
  QPointer<QQuickWindow> window_;
  QMetaObject::Connection synchronising_;
};

}  // namespace quelta
