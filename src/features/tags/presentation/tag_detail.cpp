/*
 * Gathers what one tag's detail page shows, from the activities, exceptions and pages of a shared
 * TagsScreen. Setting the screen or the tag id, or a change in the screen, runs refresh, which
 * filters the sources, publishes a new snapshot only when its contents differ, and rebuilds the
 * rows for QML. The view mode and day range live separately in section_, so switching views emits
 * sectionChanged and leaves the data alone. Edits to pages are sent to the screen as events and
 * are not applied to the local lists.
 */
#include "features/tags/presentation/tag_detail.h"

#include "features/tags/presentation/tag_grid_rules.h"

using namespace Qt::StringLiterals;

namespace quelta {

// There is no clock before a screen is set, so the section starts at the epoch as a placeholder;
// setScreen replaces it with the current day.
TagDetail::TagDetail(QObject* parent)
    : QObject(parent), section_(TagActivitiesSection::startingAt(DateTime::fromMicrosecondsSinceEpoch(0))) {}

TagDetail::~TagDetail() = default;

void TagDetail::setScreen(TagsScreen* screen) {
  if (screen_ == screen)
    return;
  // Without this, the former screen would go on triggering refresh here.
  if (connection_)
    disconnect(connection_);
  screen_ = screen;
  if (screen_) {
    connection_ = connect(screen_, &TagsScreen::changed, this, &TagDetail::refresh);
    // A fresh page opens in list view at the current day.
    section_ = TagActivitiesSection::startingAt(screen_->now());
  }
  Q_EMIT screenChanged();
  Q_EMIT sectionChanged();
  refresh();
}

void TagDetail::setTagId(const QString& id) {
  if (tagId_ == id)
    return;
  tagId_ = id;
  Q_EMIT screenChanged();
  refresh();
}

// Recomputes everything derived from the screen and the tag id, so both must be set before it is
// called.
void TagDetail::refresh() {
  if (!screen_) {
    tag_.reset();
    Q_EMIT changed();
    return;
  }
  tag_ = screen_->findTag(tagId_);
  const QList<Activity>& all = screen_->activities();
  bool recomputed = false;
  // The memo's key is the full activity list with the tag id; the flag is raised only inside the
  // lambda, so it tells whether the filter really ran.
  taggedActivities_ = activitiesMemo_.call({all, tagId_}, [&] {
    recomputed = true;
    return TagDetailRules::taggedActivities(all, tagId_);
  });
  // Exceptions are keyed by series ids and not by the activities themselves, so renaming an
  // activity does not cause them to be filtered again.
  QStringList series;
  for (const Activity& activity : taggedActivities_)
    series.append(activity.seriesId());
  const QList<ActivityException>& rows = screen_->exceptions().rows();
  taggedExceptions_ = exceptionsMemo_.call({rows, series}, [&] {
    recomputed = true;
    return ActivityExceptionIndex::of(TagDetailRules::taggedExceptionRows(rows, taggedActivities_));
  });
  // The views redo their work on a new revision only, so a state that leaves the tag's activities and
  // exceptions as they were (a page saved, another tag's activity changed) keeps the value they have.
  const ActivitiesSnapshot& shown = snapshot_.snapshot();
  // Revision 0 means that nothing was published yet, so the first snapshot goes out even for a tag
  // without activities. After that, a rerun of a filter is not enough: if another tag's activity
  // changed, the filter runs but gives equal lists, and the revision stays.
  if (snapshotRevision_ == 0 || (recomputed && (shown.activities != taggedActivities_ ||
                                                shown.exceptions.rows() != taggedExceptions_.rows()))) {
    snapshot_ = ActivitiesSnapshotValue(
        ActivitiesSnapshot{taggedActivities_, taggedExceptions_, ++snapshotRevision_});
    Q_EMIT snapshotChanged();
  }
  taggedPages_ = TagDetailRules::taggedPages(screen_->pages(), tagId_);

  activityRows_.clear();
  for (const Activity& activity : taggedActivities_)
    activityRows_.append(QVariantMap{{u"id"_s, activity.id},
                                     {u"title"_s, activity.title},
                                     {u"description"_s, activity.description},
                                     {u"status"_s, enumName(activity.status)},
                                     {u"type"_s, enumName(activity.type)}});
  pageRows_.clear();
  for (const KnowledgeItem& page : taggedPages_)
    pageRows_.append(pageRecord(page));
  pageModel_.apply(taggedPages_);
  Q_EMIT changed();
}

QString TagDetail::iconName() const {
  return TagGridRules::iconNameOr(tag_ ? tag_->iconName : std::nullopt, u"sell"_s);
}

QVariant TagDetail::tagColor() const {
  // An invalid QColor, not an undefined value, tells the page that the tag has no colour.
  if (!tag_ || !tag_->color)
    return QVariant::fromValue(QColor());
  // Keeps the low 32 bits, read as alpha, red, green, blue: 0xFF336699 becomes opaque with red
  // 0x33, green 0x66 and blue 0x99.
  return QColor::fromRgba(static_cast<QRgb>(*tag_->color & 0xFFFFFFFF));
}

QVariantList TagDetail::favorites() const {
  QVariantList out;
  for (const QVariant& row : pageRows_) {
    if (row.toMap().value(u"isFavorite"_s).toBool())
      out.append(row);
  }
  return out;
}

QDateTime TagDetail::today() const {
  return screen_ ? QDateTime::fromMSecsSinceEpoch(screen_->now().millisecondsSinceEpoch()) : QDateTime();
}

QDateTime TagDetail::startDay() const {
  return QDateTime::fromMSecsSinceEpoch(section_.startDay.millisecondsSinceEpoch());
}

void TagDetail::selectMode(const QString& key) {
  section_.applyModeKey(key);
  Q_EMIT sectionChanged();
}

void TagDetail::shiftPage(int delta) {
  section_.shiftPage(delta);
  Q_EMIT sectionChanged();
}

void TagDetail::setDaysCount(int count) {
  // The section stores the count as given, so the limit is applied here: 0 becomes 1 and 9 becomes
  // 7.
  section_.setDaysCount(std::clamp(count, 1, 7));
  Q_EMIT sectionChanged();
}

void TagDetail::chooseDay(const QDateTime& day) {
  section_.chooseDay(DateTime::fromMillisecondsSinceEpoch(day.toMSecsSinceEpoch()));
  Q_EMIT sectionChanged();
}

QVariantList TagDetail::menuGroups(bool russian) const {
  QVariantList groups;
  for (const auto& group : TagDetailMenu::menuGroups(section_.modeKey(), graphShown_, russian)) {
    QVariantList entries;
    for (const TagMenuEntry& entry : group)
      entries.append(QVariantMap{{u"item"_s, static_cast<int>(entry.item)},
                                 {u"label"_s, entry.label},
                                 {u"icon"_s, entry.icon},
                                 {u"selected"_s, entry.selected}});
    groups.append(QVariant(entries));
  }
  return groups;
}

void TagDetail::dispatch(int item) {
  std::optional<TagDetailMenuItem> chosen;
  // A dismissed menu's -1 falls outside the range and leaves chosen empty. The check relies on
  // modeList being the first enumerator and editTag the last.
  if (item >= static_cast<int>(TagDetailMenuItem::modeList) &&
      item <= static_cast<int>(TagDetailMenuItem::editTag))
    chosen = static_cast<TagDetailMenuItem>(item);
  // The handlers are matched to the Actions fields by position. All but the mode handler have the
  // same signature, so swapping two of them would still compile and run the wrong action.
  TagDetailMenu::dispatch(
      chosen, {[this] { Q_EMIT editTagRequested(); }, [this] { Q_EMIT favoritesRequested(); },
               [this](const QString& key) { selectMode(key); }, [this] { Q_EMIT templatesRequested(); },
               [this] {
                 graphShown_ = !graphShown_;
                 Q_EMIT sectionChanged();
               }});
}

// No value means flip the current state. An unknown page id does nothing.
void TagDetail::setFavorite(const QString& pageId, std::optional<bool> value) {
  if (!screen_)
    return;
  for (const KnowledgeItem& page : screen_->pages()) {
    if (page.id != pageId)
      continue;
    KnowledgeItem changed = page;
    changed.isFavorite = value.value_or(!page.isFavorite);
    screen_->sendKnowledge(UpdateKnowledgeItemEvent{changed});
    // Leaves the loop right after sending, since the event may change the list being walked.
    return;
  }
}

void TagDetail::toggleFavorite(const QString& pageId) {
  setFavorite(pageId, std::nullopt);
}

void TagDetail::unfavorite(const QString& pageId) {
  setFavorite(pageId, false);
}

void TagDetail::reorderPages(const QString& draggedId, const QString& targetId) {
  if (!screen_)
    return;
  // Works on the full page list, not just the tagged pages, because the event carries the new
  // order of them all.
  if (auto next = TagDetailRules::reorderPages(screen_->pages(), draggedId, targetId))
    screen_->sendKnowledge(ReorderKnowledgeItemsEvent{std::move(*next)});
}

QVariant TagDetail::initialDueDate() const {
  if (!screen_)
    return {};
  const auto due = section_.initialDueDateForNewActivity(screen_->now());
  if (!due)
    return {};
  return QDateTime::fromMSecsSinceEpoch(due->millisecondsSinceEpoch());
}

}  // namespace quelta

#include "moc_tag_detail.cpp"
