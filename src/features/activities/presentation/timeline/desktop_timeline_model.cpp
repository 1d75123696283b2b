#include "features/activities/presentation/timeline/desktop_timeline_model.h"

#include "core/domain/id_generator.h"
#include "core/settings/time_formatting.h"
#include "core/time/clock.h"
#include "features/activities/domain/activity_completion.h"
#include "features/activities/domain/activity_date_range.h"
#include "features/activities/domain/occurrence_queries.h"
#include "features/activities/presentation/timeline/timeline_drag_selection.h"
#include "shared/timeline/grip_look.h"
#include "shared/timeline/pill_card.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHoverEvent>
#include <QJSValue>
#include <QMouseEvent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGOpacityNode>
#include <QSGSimpleTextureNode>
#include <QSGTexture>
#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace quelta {

namespace {

// A row's items are made in the frame that shows them (the Repeater makes a row's items as it is
// inserted), so rows above or below the window would be made early, never shown sooner; yet every step
// along the days makes each of them that it reaches. Only the horizontal edges have a margin.
constexpr double kRowHeight = TimelineBlockGeometry::rowHeight;

DateTime fromQt(const QDateTime& value) {
  return DateTime::fromMillisecondsSinceEpoch(value.toMSecsSinceEpoch());
}

QDateTime toQt(const DateTime& value) {
  return QDateTime::fromMSecsSinceEpoch(value.millisecondsSinceEpoch());
}

QVariant optionalValue(const std::optional<double>& v) {
  return v ? QVariant(*v) : QVariant();
}

// Same key, without making the keys.
bool sameBlock(const TimelineBlockPlacement& a, const TimelineBlockPlacement& b) {
  return a.dayOffset == b.dayOffset && a.activity->id == b.activity->id;
}

}  // namespace

DesktopTimelineModel::DesktopTimelineModel(QObject* parent)
    : QAbstractListModel(parent), anchorDay_(CalendarDate(SystemClock().now())), now_(SystemClock().now()) {
  titleFont_.setFamily(QStringLiteral("Inter"));
  titleFont_.setPixelSize(13);
  titleFont_.setWeight(QFont::DemiBold);
}

int DesktopTimelineModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(rows_.size());
}

QHash<int, QByteArray> DesktopTimelineModel::roleNames() const {
  return {{KeyRole, "key"},
          {ActivityRole, "activity"},
          {ActivityIdRole, "activityId"},
          {ParentIdRole, "parentId"},
          {DayOffsetRole, "dayOffset"},
          {DayRole, "day"},
          {RowRole, "row"},
          {LeftRole, "blockLeft"},
          {BlockWidthRole, "blockWidth"},
          {AlignEndRole, "alignEnd"},
          {MaxContentWidthRole, "maxContentWidth"},
          {CutRole, "cut"},
          {SelectedRole, "selected"},
          {FollowsGroupRole, "followsGroup"},
          {DraggedRole, "dragged"},
          {ChildCountRole, "childCount"},
          {ExpandedRole, "expanded"},
          {ToggleXRole, "toggleX"},
          {HintXRole, "hintX"},
          {OverflowXRole, "overflowX"},
          {OverflowWidthRole, "overflowWidth"},
          {OuterGripsRole, "outerGrips"},
          {TitleRole, "title"},
          {IconRole, "icon"},
          {IconFillRole, "iconFill"},
          {ProgressRole, "progress"},
          {HighlightedRole, "highlighted"},
          {PointerOverRole, "pointerOver"},
          {TakesPointerRole, "takesPointer"},
          {ToggleTakesPointerRole, "toggleTakesPointer"}};
}

namespace {

// Whether `pointer` (an activity id and day offset) names the occurrence placed at `p`.
bool pointsAt(const std::optional<std::pair<QString, int>>& pointer, const TimelineBlockPlacement& p) {
  return pointer && pointer->second == p.dayOffset && pointer->first == p.activity->id;
}

}  // namespace

QVariant DesktopTimelineModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_.size())
    return {};
  const TimelineBlockPlacement& p = rows_[index.row()];
  const Activity& a = *p.activity;
  switch (role) {
    case KeyRole:
      return p.key();
    case ActivityRole:
      return QVariant::fromValue(ActivityValue(a));
    case ActivityIdRole:
      return a.id;
    case ParentIdRole:
      return a.parentActivityId.value_or(QString());
    case DayOffsetRole:
      return p.dayOffset;
    case DayRole:
      return toQt(p.day.value());
    case RowRole:
      return p.row;
    case LeftRole:
      return p.left;
    case BlockWidthRole:
      return p.width;
    case AlignEndRole:
      return p.alignEnd;
    case MaxContentWidthRole:
      return optionalValue(p.maxContentWidth);
    case CutRole:
      return p.cut;
    case SelectedRole:
      return p.selected;
    case FollowsGroupRole:
      return p.followsGroup;
    case DraggedRole:
      return p.dragged;
    case ChildCountRole:
      return p.childCount;
    case ExpandedRole:
      return p.expanded;
    case ToggleXRole:
      return optionalValue(p.toggleX);
    case HintXRole:
      return optionalValue(p.hintX);
    case OverflowXRole:
      return optionalValue(p.overflowX);
    case OverflowWidthRole:
      return p.overflowWidth;
    case OuterGripsRole:
      return p.outerGrips;
    case TitleRole:
      return a.title;
    case IconRole:
      // A stored name is resolved by the view; empty means the default icon.
      return a.iconName.value_or(QString());
    case IconFillRole:
      return a.iconName && !a.iconName->isEmpty() ? 0.0 : 1.0;
    case ProgressRole:
      if (ActivityCompletion::isActivityCompleted(a, p.day.value()))
        return {};
      return optionalValue(ActivityDateRange::elapsedFraction(a, p.day.value(), now_));
    case HighlightedRole:
      return highlighted(a);
    case PointerOverRole:
      return p.cut && pointerOver(p);
    case TakesPointerRole:
      return p.dragged || pointsAt(pressed_, p);
    case ToggleTakesPointerRole:
      return pointsAt(pressedToggle_, p);
    default:
      return {};
  }
}

void DesktopTimelineModel::setSnapshot(const ActivitiesSnapshotValue& snapshot) {
  if (snapshot_ == snapshot && snapshot_.count() == snapshot.count())
    return;
  snapshot_ = snapshot;
  openChildren_ = TimelineRowLayout::openChildrenByParent(snapshot_.snapshot().activities);
  groupingStale_ = true;
  Q_EMIT inputsChanged();
  rebuild();
}

QDateTime DesktopTimelineModel::anchorDayValue() const {
  return toQt(anchorDay_.value());
}

void DesktopTimelineModel::setAnchorDay(const QDateTime& day) {
  const CalendarDate date(fromQt(day));
  if (date == anchorDay_)
    return;
  anchorDay_ = date;
  groupingStale_ = true;
  Q_EMIT inputsChanged();
  rebuild();
}

void DesktopTimelineModel::setShowCompleted(bool on) {
  if (on == showCompleted_)
    return;
  showCompleted_ = on;
  groupingStale_ = true;
  Q_EMIT inputsChanged();
  rebuild();
}

void DesktopTimelineModel::setDaysBefore(int days) {
  if (days == daysBefore_)
    return;
  daysBefore_ = days;
  groupingStale_ = true;
  Q_EMIT inputsChanged();
  rebuild();
}

void DesktopTimelineModel::setDaysAfter(int days) {
  if (days == daysAfter_)
    return;
  daysAfter_ = days;
  groupingStale_ = true;
  Q_EMIT inputsChanged();
  rebuild();
}

QDateTime DesktopTimelineModel::nowValue() const {
  return toQt(now_);
}

void DesktopTimelineModel::setNow(const QDateTime& now) {
  const DateTime value = fromQt(now);
  if (value == now_)
    return;
  now_ = value;
  Q_EMIT inputsChanged();
  relayout();
  // The elapsed share is read at the current time, not stored in the placements.
  if (!rows_.isEmpty())
    Q_EMIT dataChanged(index(0), index(int(rows_.size()) - 1), {ProgressRole});
}

void DesktopTimelineModel::setSelection(TimelineDragSelection* selection) {
  if (selection_ == selection)
    return;
  if (selection_)
    disconnect(selection_, nullptr, this, nullptr);
  selection_ = selection;
  if (selection_) {
    connect(selection_, &TimelineDragSelection::selectionChanged, this, &DesktopTimelineModel::relayout);
    connect(selection_, &TimelineDragSelection::dragStateChanged, this,
            &DesktopTimelineModel::onDragStateChanged);
    selection_->setVisibleByDay(grouping_.visibleByDay);
  }
  Q_EMIT inputsChanged();
  relayout();
}

void DesktopTimelineModel::setWindowX(double v) {
  if (v == windowX_)
    return;
  windowX_ = v;
  Q_EMIT windowChanged();
  syncRows();
}

void DesktopTimelineModel::setWindowWidth(double v) {
  if (v == windowWidth_)
    return;
  windowWidth_ = v;
  Q_EMIT windowChanged();
  syncRows();
}

void DesktopTimelineModel::setWindowY(double v) {
  if (v == windowY_)
    return;
  windowY_ = v;
  Q_EMIT windowChanged();
  syncRows();
}

void DesktopTimelineModel::setWindowHeight(double v) {
  if (v == windowHeight_)
    return;
  windowHeight_ = v;
  Q_EMIT windowChanged();
  syncRows();
}

void DesktopTimelineModel::setMargin(double v) {
  if (v == margin_)
    return;
  margin_ = v;
  Q_EMIT windowChanged();
  syncRows();
}

namespace {

// The hovered block (`id`, whose parent is `parentId`) lights up its parent and its direct children; not
// itself, its siblings or its grandparents.
bool inFamilyOf(const Activity& a, const std::optional<QString>& id, const QString& parentId) {
  if (!id)
    return false;
  // Most blocks are neither a child nor the hovered block's parent: the lengths rule them out first.
  if (a.parentActivityId && !a.parentActivityId->isEmpty() && *id == *a.parentActivityId)
    return *id != a.id;
  return !parentId.isEmpty() && parentId == a.id && *id != a.id;
}

// Whether the block's title text (its icon left out) runs over the stretch [from, to) of the strip.
bool titleCrosses(const TimelineBlockPlacement& p, double from, double to) {
  constexpr double iconPart = TimelinePill::iconBox + TimelinePill::gap;
  if (p.contentEnd - p.contentStart <= iconPart)
    return false;
  const double start = p.alignEnd ? p.contentStart : p.contentStart + iconPart;
  const double end = p.alignEnd ? p.contentEnd - iconPart : p.contentEnd;
  return start < to && end > from;
}

}  // namespace

bool DesktopTimelineModel::highlighted(const Activity& a) const {
  return inFamilyOf(a, hoveredId_, hoveredParentId_);
}

void DesktopTimelineModel::onDragStateChanged() {
  const bool running = selection_ && selection_->dragInProgress();
  const bool ended = dragRunning_ && !running;
  dragRunning_ = running;
  relayout();
  // No hover reached the blocks during the drag, and the block may now stand elsewhere (where the drop put
  // it, or back where it was): what lies under the pointer is known again at its next move. Until then no
  // block is hovered, so no grip shows over a title the pointer now rests on.
  if (ended)
    pointTo(std::nullopt);
}

void DesktopTimelineModel::setHoveredRecord(const QVariant& record) {
  const QVariantMap map = record.metaType() == QMetaType::fromType<QJSValue>()
                              ? record.value<QJSValue>().toVariant().toMap()
                              : record.toMap();
  std::optional<QString> id;
  QString parentId;
  if (!map.isEmpty()) {
    id = map.value(QStringLiteral("id")).toString();
    parentId = map.value(QStringLiteral("parentId")).toString();
  }
  setHover(std::move(id), std::move(parentId), record, pointer_);
}

bool DesktopTimelineModel::pointerOver(const TimelineBlockPlacement& p) const {
  return pointsAt(pointer_, p);
}

void DesktopTimelineModel::setHover(std::optional<QString> id, QString parentId, QVariant record,
                                    std::optional<std::pair<QString, int>> pointer) {
  const bool recordChanged = id != hoveredId_ || parentId != hoveredParentId_;
  const bool pointerChanged = pointer != pointer_;
  hoveredRecord_ = std::move(record);
  if (!recordChanged && !pointerChanged)
    return;
  const std::optional<QString> wasId = std::exchange(hoveredId_, std::move(id));
  const QString wasParentId = std::exchange(hoveredParentId_, std::move(parentId));
  const std::optional<std::pair<QString, int>> wasPointer = std::exchange(pointer_, std::move(pointer));
  if (recordChanged)
    Q_EMIT hoveredRecordChanged();
  // Each row hears only of the roles that changed: a delegate re-evaluates what reads those alone. Only
  // a block whose title is cut hears of the pointer itself (for its tooltip).
  static const QList<int> family{HighlightedRole};
  static const QList<int> pointed{PointerOverRole};
  static const QList<int> both{HighlightedRole, PointerOverRole};
  for (qsizetype i = 0; i < rows_.size(); ++i) {
    const TimelineBlockPlacement& p = rows_[i];
    const bool lit = recordChanged && inFamilyOf(*p.activity, wasId, wasParentId) !=
                                          inFamilyOf(*p.activity, hoveredId_, hoveredParentId_);
    const bool under = pointerChanged && p.cut && pointsAt(wasPointer, p) != pointsAt(pointer_, p);
    if (lit || under)
      Q_EMIT dataChanged(index(int(i)), index(int(i)), lit && under ? both : lit ? family : pointed);
  }
  updateGripLooks();
}

TimelineBlockHit DesktopTimelineModel::blockAt(QPointF at) const {
  using Zone = TimelineBlockZone;
  constexpr double grip = TimelineRowLayout::gripWidth;
  const auto inRow = [&](const TimelineBlockPlacement& p) { return at.y() >= p.y() && at.y() < p.bottom(); };
  const auto within = [&](double left, double width) { return at.x() >= left && at.x() < left + width; };
  // The upper layer: outer grips over their row's toggle, later rows over earlier ones.
  for (qsizetype i = rows_.size() - 1; i >= 0; --i) {
    const TimelineBlockPlacement& p = rows_[i];
    if (!inRow(p))
      continue;
    if (p.outerGrips) {
      if (within(p.left - grip, grip))
        return {int(i), Zone::gripLeft};
      if (within(p.right(), grip))
        return {int(i), Zone::gripRight};
    }
    // The toggle sits 7 px below its row's top, 24 px square.
    if (p.toggleX && within(*p.toggleX, 24) && at.y() >= p.y() + 7 && at.y() < p.y() + 31)
      return {int(i), Zone::toggle};
  }
  const auto bodyZone = [&](const TimelineBlockPlacement& p) {
    if (p.width >= TimelineRowLayout::insideGripMinWidth && !p.followsGroup) {
      if (at.x() < p.left + grip)
        return Zone::gripLeft;
      if (at.x() >= p.right() - grip)
        return Zone::gripRight;
    }
    return Zone::body;
  };
  // The lower layer: the dragged block on top, then each block under the click area of its spilled title.
  for (qsizetype i = rows_.size() - 1; i >= 0; --i) {
    const TimelineBlockPlacement& p = rows_[i];
    if (p.dragged && inRow(p) && within(p.left, p.width))
      return {int(i), bodyZone(p)};
  }
  for (qsizetype i = rows_.size() - 1; i >= 0; --i) {
    const TimelineBlockPlacement& p = rows_[i];
    if (!inRow(p) || p.dragged)
      continue;
    if (p.overflowX && within(*p.overflowX, p.overflowWidth))
      return {int(i), Zone::spill};
    if (within(p.left, p.width))
      return {int(i), bodyZone(p)};
  }
  return {};
}

TimelineBlockZone DesktopTimelineModel::pointTo(std::optional<QPointF> at) {
  const TimelineBlockHit hit = at ? blockAt(*at) : TimelineBlockHit{};
  setPointerZone(hit.zone);
  if (hit.row < 0 || hit.zone == TimelineBlockZone::toggle) {
    setHover(std::nullopt, {}, {}, std::nullopt);
    return hit.zone;
  }
  const TimelineBlockPlacement& p = rows_[hit.row];
  const Activity& a = *p.activity;
  std::pair<QString, int> pointer{a.id, p.dayOffset};
  if (hit.zone == TimelineBlockZone::spill) {
    // The spilled title answers clicks like its block but shows no hover of it.
    setHover(std::nullopt, {}, {}, std::move(pointer));
    return hit.zone;
  }
  const QString parentId = a.parentActivityId.value_or(QString());
  if (hoveredId_ && *hoveredId_ == a.id && hoveredParentId_ == parentId) {
    setHover(hoveredId_, hoveredParentId_, hoveredRecord_, std::move(pointer));
    return hit.zone;
  }
  setHover(a.id, parentId, QVariantMap{{QStringLiteral("id"), a.id}, {QStringLiteral("parentId"), parentId}},
           std::move(pointer));
  return hit.zone;
}

TimelineBlockZone DesktopTimelineModel::pressAt(QPointF at) {
  const TimelineBlockZone zone = pointTo(at);
  const TimelineBlockHit hit = blockAt(at);
  std::optional<std::pair<QString, int>> target;
  if (hit.row >= 0)
    target = std::pair(rows_[hit.row].activity->id, rows_[hit.row].dayOffset);
  if (zone == TimelineBlockZone::toggle)
    setPressed(std::nullopt, std::move(target));
  else
    setPressed(std::move(target), std::nullopt);
  return zone;
}

void DesktopTimelineModel::releasePress() {
  setPressed(std::nullopt, std::nullopt);
}

void DesktopTimelineModel::setPressed(std::optional<std::pair<QString, int>> block,
                                      std::optional<std::pair<QString, int>> toggle) {
  if (block == pressed_ && toggle == pressedToggle_)
    return;
  const auto wasBlock = std::exchange(pressed_, std::move(block));
  const auto wasToggle = std::exchange(pressedToggle_, std::move(toggle));
  static const QList<int> blockRoles{TakesPointerRole};
  static const QList<int> toggleRoles{ToggleTakesPointerRole};
  static const QList<int> bothRoles{TakesPointerRole, ToggleTakesPointerRole};
  for (qsizetype i = 0; i < rows_.size(); ++i) {
    const TimelineBlockPlacement& p = rows_[i];
    const bool blockChanged = pointsAt(wasBlock, p) != pointsAt(pressed_, p);
    const bool toggleChanged = pointsAt(wasToggle, p) != pointsAt(pressedToggle_, p);
    if (blockChanged || toggleChanged)
      Q_EMIT dataChanged(index(int(i)), index(int(i)),
                         blockChanged && toggleChanged ? bothRoles
                         : blockChanged                ? blockRoles
                                                       : toggleRoles);
  }
}

void DesktopTimelineModel::setPointerZone(TimelineBlockZone zone) {
  const bool wasOnGrip = pointerOnGrip();
  pointerZone_ = zone;
  if (pointerOnGrip() != wasOnGrip)
    Q_EMIT pointerOnGripChanged();
}

bool DesktopTimelineModel::pointerOnGrip() const {
  return pointerZone_ == TimelineBlockZone::gripLeft || pointerZone_ == TimelineBlockZone::gripRight;
}

TimelineBlockDragMode DesktopTimelineModel::pointerDragMode() const {
  switch (pointerZone_) {
    case TimelineBlockZone::gripLeft:
      return TimelineBlockDragMode::resizeLeft;
    case TimelineBlockZone::gripRight:
      return TimelineBlockDragMode::resizeRight;
    default:
      return TimelineBlockDragMode::move;
  }
}

void DesktopTimelineModel::updateGripLooks() {
  constexpr double grip = TimelineRowLayout::gripWidth;
  const bool dragging = selection_ && selection_->dragInProgress();
  QList<QRectF> looks;
  for (const TimelineBlockPlacement& p : rows_) {
    if (p.outerGrips) {
      if (!dragging && hoveredId_ && *hoveredId_ == p.activity->id) {
        looks.append(QRectF(p.left - grip, p.y(), grip, p.bottom() - p.y()));
        looks.append(QRectF(p.right(), p.y(), grip, p.bottom() - p.y()));
      }
    } else if (!p.followsGroup && !p.dragged && pointerOver(p) && pointerZone_ != TimelineBlockZone::spill) {
      // Over the block's spilled title the pointer hovers no block: the grips would lie over its letters. So
      // would an inside grip that the block's own title runs under (a title that fills the block, or runs out
      // of it): its look is left out, and the edge still resizes under the resize cursor.
      for (const double x : {p.left, p.right() - grip}) {
        if (!titleCrosses(p, x, x + grip))
          looks.append(QRectF(x, p.y(), grip, p.bottom() - p.y()));
      }
    }
  }
  if (looks == gripLooks_)
    return;
  gripLooks_ = std::move(looks);
  Q_EMIT gripLooksChanged();
}

void DesktopTimelineModel::setTitleMeasure(std::function<double(const QString&)> measure) {
  measure_ = std::move(measure);
  titleWidths_.clear();
  relayout();
}

double DesktopTimelineModel::measureTitle(const QString& title) {
  const auto found = titleWidths_.constFind(title);
  if (found != titleWidths_.constEnd())
    return *found;
  const double width = measure_ ? measure_(title) : QFontMetricsF(titleFont_).horizontalAdvance(title);
  titleWidths_.insert(title, width);
  return width;
}

bool DesktopTimelineModel::isParentExpanded(const QString& parentId, int dayOffset) const {
  return expanded_.value(TimelineBlockGeometry::blockKey(parentId, dayOffset), false);
}

void DesktopTimelineModel::toggleParentExpand(const QString& parentId, int dayOffset) {
  const QString key = TimelineBlockGeometry::blockKey(parentId, dayOffset);
  expanded_.insert(key, !expanded_.value(key, false));
  rebuild();
}

int DesktopTimelineModel::indexOfKey(const QString& key) const {
  for (qsizetype i = 0; i < rows_.size(); ++i) {
    if (rows_[i].key() == key)
      return int(i);
  }
  return -1;
}

QVariantMap DesktopTimelineModel::placementOf(const QString& key) const {
  // Worked out alone, placed or not, as the whole layout places it. Only a key that a block makes names one.
  const auto parsed = TimelineBlockGeometry::parseBlockKey(key);
  std::optional<TimelineBlockPlacement> found;
  if (plan_ && parsed && TimelineBlockGeometry::blockKey(parsed->first, parsed->second) == key)
    found = plan_->placementOf(parsed->first, parsed->second);
  if (found) {
    const TimelineBlockPlacement& p = *found;
    return {{QStringLiteral("left"), p.left},
            {QStringLiteral("width"), p.width},
            {QStringLiteral("row"), p.row},
            {QStringLiteral("alignEnd"), p.alignEnd},
            {QStringLiteral("contentStart"), p.contentStart},
            {QStringLiteral("contentEnd"), p.contentEnd},
            {QStringLiteral("toggleX"), optionalValue(p.toggleX)},
            {QStringLiteral("hintX"), optionalValue(p.hintX)}};
  }
  return {};
}

ActivityValue DesktopTimelineModel::newActivityAt(const QDateTime& at, bool russian) const {
  const DateTime due = fromQt(at).toLocal();
  Activity a;
  a.id = randomUuidV4();
  a.title = russian ? QStringLiteral("Без названия") : QStringLiteral("Untitled");
  a.type = ActivityType::task;
  a.status = ActivityStatus::notStarted;
  a.priority = ActivityPriority::medium;
  a.periodicity = ActivityPeriodicity::none;
  a.createdAt = SystemClock().now();
  a.dueDate = CalendarDate(due);
  a.dueTime = due;
  a.repeatInterval = 1;
  a.pinnedToTimeline = false;
  a.showOnTimeline = true;
  a.showInList = true;
  a.showInCategories = true;
  return ActivityValue(std::move(a));
}

bool DesktopTimelineModel::isCompletedOn(const ActivityValue& activity, const QDateTime& day) const {
  return isOccurrenceCompletedOn(activity.activity(), snapshot_.snapshot().exceptions, fromQt(day).toLocal());
}

QStringList DesktopTimelineModel::hourLabels(const QString& timeFormat, const QString& locale) const {
  const TimeFormat format = timeFormatFromText(timeFormat);
  QStringList labels;
  for (int hour = 0; hour < 24; ++hour)
    labels.append(TimeFormatX::hourAxisLabel(format, hour, locale));
  return labels;
}

void DesktopTimelineModel::componentComplete() {
  ready_ = true;
  rebuild();
}

void DesktopTimelineModel::rebuild() {
  if (!ready_)
    return;
  const ActivitiesSnapshot& data = snapshot_.snapshot();
  // The expanded parents only filter the cached day lists; the lists themselves follow the data.
  grouping_ = cache_.group(data.activities, data.exceptions, data.revision, anchorDay_, showCompleted_,
                           daysBefore_, daysAfter_,
                           [this](const QString& id, int offset) { return isParentExpanded(id, offset); });
  groupingStale_ = false;
  if (selection_)
    selection_->setVisibleByDay(grouping_.visibleByDay);
  relayout();
}

void DesktopTimelineModel::relayout() {
  if (!ready_)
    return;
  if (groupingStale_) {
    rebuild();
    return;
  }
  TimelineRowLayoutInput input;
  input.visibleByDay = grouping_.visibleByDay;
  input.allByDay = grouping_.allByDay;
  input.openChildren = openChildren_;
  input.anchorDay = anchorDay_;
  input.daysBefore = daysBefore_;
  input.now = now_;
  if (selection_) {
    if (selection_->dragInProgress()) {
      input.draggedId = selection_->draggedId();
      input.draggedDayOffset = selection_->draggedDayOffset();
    }
    const QStringList keys = selection_->selectedKeys();
    input.selectedKeys = QSet<QString>(keys.begin(), keys.end());
    input.isGroupDrag = selection_->groupDrag();
  }
  input.measureTitleWidth = [this](const QString& title) { return measureTitle(title); };
  input.isParentExpanded = [this](const QString& id, int offset) { return isParentExpanded(id, offset); };
  plan_ = std::make_unique<TimelineRowLayoutPlan>(std::move(input));
  placeRowsAround(windowRows());
  int most = 1;
  for (const TimelineDayRows& rows : grouping_.visibleByDay)
    most = std::max(most, int(rows.size()));
  rowCountMax_ = most;
  syncRows();
  Q_EMIT layoutChanged();
}

std::pair<int, int> DesktopTimelineModel::windowRows() const {
  // As `syncRows` picks them: a row is kept when its bottom reaches the top and its top the bottom.
  const double top = windowY_;
  const double bottom = windowY_ + windowHeight_;
  constexpr int most = std::numeric_limits<int>::max() / 2;
  const int first = top > 0 && top < most * kRowHeight ? int(std::floor(top / kRowHeight)) - 1 : 0;
  const int last = bottom >= 0 && bottom < most * kRowHeight ? int(std::floor(bottom / kRowHeight)) + 1
                   : bottom >= 0                             ? most
                                                             : -1;
  return {std::max(first, 0), last};
}

void DesktopTimelineModel::placeRowsAround(const std::pair<int, int>& rows) {
  // A screenful of rows more on each side, so a vertical scroll places rows again only now and then.
  constexpr int most = std::numeric_limits<int>::max() / 2;
  const int extra = std::clamp(rows.second - rows.first + 1, 16, 256);
  placedFirst_ = std::max(rows.first - extra, 0);
  placedLast_ = rows.second >= most - extra ? most : rows.second + extra;
  plan_->placeRows(placedFirst_, placedLast_, placements_);
}

void DesktopTimelineModel::syncRows() {
  if (plan_) {
    const std::pair<int, int> rows = windowRows();
    if (rows.first < placedFirst_ || rows.second > placedLast_)
      placeRowsAround(rows);
  }
  const double from = windowX_ - margin_;
  const double to = windowX_ + windowWidth_ + margin_;
  // Every day stacks its occurrences one row each, so most rows of a busy timeline lie far above or below
  // the window: those make no items either. A block draws nothing outside its own row.
  const double top = windowY_;
  const double bottom = windowY_ + windowHeight_;
  QList<TimelineBlockPlacement> wanted;
  for (const TimelineBlockPlacement& p : placements_) {
    // The dragged block stays alive wherever the pointer takes it.
    const bool nearRows = p.bottom() >= top && p.y() <= bottom;
    if ((nearRows && p.extentRight() >= from && p.extentLeft() <= to) || p.dragged)
      wanted.append(p);
  }
  // The block's identity without making its key string: this runs on every scroll step.
  const auto identity = [](const TimelineBlockPlacement& p) {
    return std::pair(p.activity->id, p.dayOffset);
  };
  QSet<std::pair<QString, int>> wantedKeys;
  wantedKeys.reserve(wanted.size());
  for (const TimelineBlockPlacement& p : wanted)
    wantedKeys.insert(identity(p));
  const int before = int(rows_.size());
  for (qsizetype i = rows_.size() - 1; i >= 0; --i) {
    if (wantedKeys.contains(identity(rows_[i])))
      continue;
    beginRemoveRows({}, int(i), int(i));
    rows_.removeAt(i);
    endRemoveRows();
  }
  for (qsizetype i = 0; i < wanted.size(); ++i) {
    const TimelineBlockPlacement& p = wanted[i];
    if (i < rows_.size() && sameBlock(rows_[i], p)) {
      if (!(rows_[i] == p)) {
        rows_[i] = p;
        Q_EMIT dataChanged(index(int(i)), index(int(i)));
      }
      continue;
    }
    qsizetype at = -1;
    for (qsizetype j = i + 1; j < rows_.size(); ++j) {
      if (sameBlock(rows_[j], p)) {
        at = j;
        break;
      }
    }
    if (at >= 0) {
      beginMoveRows({}, int(at), int(at), {}, int(i));
      rows_.move(at, i);
      endMoveRows();
      if (!(rows_[i] == p)) {
        rows_[i] = p;
        Q_EMIT dataChanged(index(int(i)), index(int(i)));
      }
    } else {
      beginInsertRows({}, int(i), int(i));
      rows_.insert(i, p);
      endInsertRows();
    }
  }
  if (before != rows_.size())
    Q_EMIT countChanged();
  updateGripLooks();
}

TimelineBlockPointer::TimelineBlockPointer(QQuickItem* parent) : QQuickItem(parent) {
  setAcceptHoverEvents(true);
  setAcceptedMouseButtons(Qt::NoButton);
}

void TimelineBlockPointer::setModel(DesktopTimelineModel* model) {
  if (model_ == model)
    return;
  if (model_)
    model_->pointTo(std::nullopt);
  model_ = model;
  Q_EMIT modelChanged();
}

void TimelineBlockPointer::setDragging(bool on) {
  if (dragging_ == on)
    return;
  dragging_ = on;
  Q_EMIT draggingChanged();
  showCursor();
}

// Hover goes on to the items below (the event stays unaccepted): the pointer is watched, not taken.
void TimelineBlockPointer::hoverEnterEvent(QHoverEvent* event) {
  pointTo(event->position());
  event->ignore();
}

void TimelineBlockPointer::hoverMoveEvent(QHoverEvent* event) {
  pointTo(event->position());
  event->ignore();
}

void TimelineBlockPointer::hoverLeaveEvent(QHoverEvent* event) {
  pointTo(std::nullopt);
  event->ignore();
}

void TimelineBlockPointer::itemChange(ItemChange change, const ItemChangeData& data) {
  if (change == ItemSceneChange) {
    if (window_)
      window_->removeEventFilter(this);
    window_ = data.window;
    if (window_)
      window_->installEventFilter(this);
  }
  QQuickItem::itemChange(change, data);
}

bool TimelineBlockPointer::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && watched == window_ && isVisible()) {
    const QPointF scenePos = static_cast<QMouseEvent*>(event)->scenePosition();
    if (shows(scenePos) && !covered(scenePos))
      pressAt(mapFromScene(scenePos));
  }
  return QQuickItem::eventFilter(watched, event);
}

bool TimelineBlockPointer::shows(QPointF scenePos) const {
  if (!contains(mapFromScene(scenePos)))
    return false;
  for (const QQuickItem* item = parentItem(); item; item = item->parentItem()) {
    if (item->clip() && !item->contains(item->mapFromScene(scenePos)))
      return false;
  }
  return true;
}

namespace {

// Whether `item` or one of its children takes the pointer at `scenePos`: an item that takes buttons or
// hover, or one with a pointer handler.
bool takesPointerAt(const QQuickItem* item, QPointF scenePos) {
  if (!item->isVisible() || !item->isEnabled())
    return false;
  const bool inside = item->contains(item->mapFromScene(scenePos));
  if (item->clip() && !inside)
    return false;
  if (inside) {
    if (item->acceptedMouseButtons() != Qt::NoButton || item->acceptHoverEvents())
      return true;
    for (const QObject* child : item->children()) {
      if (child->inherits("QQuickPointerHandler"))
        return true;
    }
  }
  const QList<QQuickItem*> children = item->childItems();
  return std::any_of(children.begin(), children.end(),
                     [&](const QQuickItem* child) { return takesPointerAt(child, scenePos); });
}

}  // namespace

// Something drawn over the rows area (a card, a popup) takes that press itself: the blocks under it are
// left alone. The rows area's own children (the blocks, their toggles) are not looked at.
bool TimelineBlockPointer::covered(QPointF scenePos) const {
  const QQuickItem* below = parentItem();
  for (const QQuickItem* parent = below ? below->parentItem() : nullptr; parent;
       below = parent, parent = parent->parentItem()) {
    const QList<QQuickItem*> children = parent->childItems();
    const qsizetype at = children.indexOf(below);
    for (qsizetype i = 0; i < children.size(); ++i) {
      const QQuickItem* sibling = children[i];
      const bool above = sibling->z() > below->z() || (sibling->z() == below->z() && i > at);
      if (sibling != below && above && takesPointerAt(sibling, scenePos))
        return true;
    }
  }
  return false;
}

void TimelineBlockPointer::pointTo(std::optional<QPointF> at) {
  if (!model_)
    return;
  // Once every button is up, what the last press went to takes no more presses than any other.
  if (QGuiApplication::mouseButtons() == Qt::NoButton)
    model_->releasePress();
  showZone(model_->pointTo(at));
}

void TimelineBlockPointer::pressAt(QPointF at) {
  if (model_)
    showZone(model_->pressAt(at));
}

void TimelineBlockPointer::showZone(TimelineBlockZone zone) {
  if (zone == zone_)
    return;
  zone_ = zone;
  showCursor();
}

// Set on this item, the cursor changes at once, without waiting for the next move.
void TimelineBlockPointer::showCursor() {
  using Zone = TimelineBlockZone;
  if (zone_ == Zone::gripLeft || zone_ == Zone::gripRight)
    setCursor(Qt::SizeHorCursor);
  else if (dragging_)
    setCursor(Qt::ClosedHandCursor);
  else if (zone_ == Zone::body)
    setCursor(Qt::OpenHandCursor);
  else if (zone_ == Zone::toggle)
    // The toggle is enabled only by a press, so its own pointing hand would not show before one.
    setCursor(Qt::PointingHandCursor);
  else
    unsetCursor();
}

namespace {

constexpr double kGripFadeMs = 120;

}  // namespace

TimelineGripLooks::TimelineGripLooks(QQuickItem* parent) : QQuickItem(parent) {
  // Drawing only: the blocks under the looks take the pointer.
  setEnabled(false);
  setFlag(ItemHasContents);
  // Runs while a look fades, ticked with the window's other animations; `fade` stops it.
  fading_.setStartValue(0.0);
  fading_.setEndValue(1.0);
  fading_.setDuration(1000);
  fading_.setLoopCount(-1);
  connect(&fading_, &QVariantAnimation::valueChanged, this, &TimelineGripLooks::fade);
}

void TimelineGripLooks::fade() {
  const double step = double(sinceStep_.restart()) / kGripFadeMs;
  bool fading = false;
  for (Look& look : looks_) {
    const double to = look.shown ? 1.0 : 0.0;
    if (look.opacity == to)
      continue;
    look.opacity = look.shown ? std::min(1.0, look.opacity + step) : std::max(0.0, look.opacity - step);
    fading = fading || look.opacity != to;
  }
  redraw();
  if (!fading)
    fading_.stop();
}

void TimelineGripLooks::setModel(DesktopTimelineModel* model) {
  if (model_ == model)
    return;
  if (model_)
    disconnect(model_, nullptr, this, nullptr);
  model_ = model;
  if (model_)
    connect(model_, &DesktopTimelineModel::gripLooksChanged, this, &TimelineGripLooks::sync);
  Q_EMIT modelChanged();
  sync();
}

void TimelineGripLooks::setColors(const AppColors& colors) {
  if (colors.raisedSurface == colors_.raisedSurface && colors.border == colors_.border &&
      colors.textTertiary == colors_.textTertiary)
    return;
  colors_ = colors;
  ++lookRevision_;
  Q_EMIT colorsChanged();
  update();
}

void TimelineGripLooks::componentComplete() {
  QQuickItem::componentComplete();
  sync();
}

int TimelineGripLooks::lookAt(QPointF at) const {
  for (size_t i = 0; i < looks_.size(); ++i) {
    if (looks_[i].shown && looks_[i].rect.contains(at))
      return int(i);
  }
  return -1;
}

double TimelineGripLooks::lookOpacity(int look) const {
  return look >= 0 && size_t(look) < looks_.size() ? looks_[size_t(look)].opacity : 0.0;
}

void TimelineGripLooks::show(Look& look, bool shown) {
  if (look.shown == shown)
    return;
  look.shown = shown;
  if (fading_.state() != QAbstractAnimation::Running) {
    sinceStep_.start();
    fading_.start();
  }
}

void TimelineGripLooks::sync() {
  if (!isComponentComplete())
    return;
  const QList<QRectF> wanted = model_ ? model_->gripLooks() : QList<QRectF>{};
  QVarLengthArray<bool, 8> placed(wanted.size(), false);
  // A look already at a wanted place stays there (and comes back if it was fading out); the others fade.
  for (Look& look : looks_) {
    qsizetype at = -1;
    for (qsizetype i = 0; i < wanted.size() && at < 0; ++i) {
      if (!placed[i] && wanted[i] == look.rect)
        at = i;
    }
    if (at >= 0)
      placed[at] = true;
    show(look, at >= 0);
  }
  const size_t before = looks_.size();
  for (qsizetype i = 0; i < wanted.size(); ++i) {
    if (placed[i])
      continue;
    // A look that has faded out moves; one still fading finishes where it is.
    Look* free = nullptr;
    for (Look& look : looks_) {
      if (!look.shown && look.opacity <= 0) {
        free = &look;
        break;
      }
    }
    if (!free)
      free = &looks_.emplace_back();
    free->rect = wanted[i];
    show(*free, true);
  }
  if (looks_.size() != before)
    Q_EMIT madeChanged();
  redraw();
}

void TimelineGripLooks::redraw() {
  if (!nodes_->load() || !window_) {
    update();
    return;
  }
  nodesStale_ = true;
  window_->update();
}

void TimelineGripLooks::itemChange(ItemChange change, const ItemChangeData& data) {
  if (change == ItemSceneChange) {
    disconnect(synchronising_);
    // Nodes made for the last window stay its scene graph's (freed on its thread): the new window's
    // updatePaintNode makes new ones.
    nodes_ = std::make_shared<std::atomic<QSGNode*>>(nullptr);
    window_ = data.window;
    if (window_)
      synchronising_ = connect(window_, &QQuickWindow::beforeSynchronizing, this,
                               &TimelineGripLooks::applyToNodes, Qt::DirectConnection);
  }
  QQuickItem::itemChange(change, data);
}

void TimelineGripLooks::applyToNodes() {
  if (!nodesStale_)
    return;
  // Nodes freed with the scene graph are made again by the next updatePaintNode.
  if (QSGNode* root = nodes_->load()) {
    nodesStale_ = false;
    applyLooks(root);
  }
}

namespace {

// The looks' nodes: per look, an opacity node holding one picture node, and the pictures they share (one
// per size), owned here so that the scene graph frees them with the nodes, on its own thread. A transform
// node (one that moves nothing): the software renderer places a node added later by the state it keeps for
// its parent, and it keeps none for a plain node.
class GripLooksNode : public QSGTransformNode {
 public:
  explicit GripLooksNode(TimelineGripLooks::NodeSlot slot) : slot_(std::move(slot)) { slot_->store(this); }
  ~GripLooksNode() override {
    QSGNode* self = this;
    slot_->compare_exchange_strong(self, nullptr);
    qDeleteAll(textures);
  }

  QSGTexture* texture(QQuickWindow* window, QSizeF size, double dpr, const AppColors& colors) {
    const quint64 key =
        (quint64(std::llround(size.width() * 64)) << 32) | quint64(std::llround(size.height() * 64));
    QSGTexture*& t = textures[key];
    if (!t)
      t = window->createTextureFromImage(TimelineGripLookImage::paint(size, dpr, colors));
    return t;
  }
  QHash<quint64, QSGTexture*> textures;
  int revision = -1;
  double dpr = 0;

 private:
  TimelineGripLooks::NodeSlot slot_;
};

}  // namespace

QSGNode* TimelineGripLooks::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  QQuickWindow* win = window();
  if (!win) {
    delete old;
    return nullptr;
  }
  auto* root = static_cast<GripLooksNode*>(old);
  if (!root)
    root = new GripLooksNode(nodes_);
  nodesStale_ = false;
  applyLooks(root);
  return root;
}

void TimelineGripLooks::applyLooks(QSGNode* node) {
  QQuickWindow* win = window();
  if (!win)
    return;
  auto* root = static_cast<GripLooksNode*>(node);
  const double dpr = win->effectiveDevicePixelRatio();
  const bool redraw = root->revision != lookRevision_ || root->dpr != dpr;
  if (redraw) {
    root->revision = lookRevision_;
    root->dpr = dpr;
  }
  // Old pictures go only once no node shows them.
  QHash<quint64, QSGTexture*> stale;
  if (redraw)
    std::swap(stale, root->textures);
  // Every grip is a row tall: its picture is drawn with the first frame, before any pointer comes.
  root->texture(win, QSizeF(TimelineRowLayout::gripWidth, TimelineBlockGeometry::rowHeight), dpr, colors_);
  constexpr double m = TimelineGripLookImage::margin;
  const auto dress = [&](QSGSimpleTextureNode* image, const Look& look) {
    QSGTexture* texture = root->texture(win, look.rect.size(), dpr, colors_);
    if (image->texture() != texture) {
      image->setTexture(texture);
      image->setSourceRect(QRectF(QPointF(0, 0), texture->textureSize()));
    }
    image->setRect(look.rect.adjusted(-m, -m, m, m));
  };
  // Nodes follow the looks by index; a look's node is made with its picture when the look is (the software
  // renderer draws a picture node the moment it joins the tree).
  QSGNode* child = root->firstChild();
  for (const Look& look : looks_) {
    if (!child) {
      auto* image = new QSGSimpleTextureNode;
      image->setFiltering(QSGTexture::Linear);
      dress(image, look);
      auto* opacity = new QSGOpacityNode;
      opacity->setOpacity(look.opacity);
      opacity->appendChildNode(image);
      root->appendChildNode(opacity);
      continue;
    }
    auto* opacity = static_cast<QSGOpacityNode*>(child);
    opacity->setOpacity(look.opacity);
    if (look.opacity > 0 || redraw)
      dress(static_cast<QSGSimpleTextureNode*>(opacity->firstChild()), look);
    child = child->nextSibling();
  }
  qDeleteAll(stale);
}

}  // namespace quelta

#include "moc_desktop_timeline_model.cpp"
