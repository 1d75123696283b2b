/*
 * Plays the application's part for QML tests of the tag screens and the search overlay. An event
 * sent by a view goes through screen_ to onTags() or onKnowledge(), which notes it in events_,
 * changes a copy of the matching list and hands that back to screen_. Search reads the same lists
 * through sources_, so it follows those changes too. The constructor loads no data, so a test
 * calls reset() first; datePlans() then finds activities by the sample's ids.
 */
#pragma once

#include "features/search/search_session.h"
#include "features/tags/presentation/tags_screen.h"

#include <QObject>
#include <QVariantList>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace quelta::test {

// The tag screens' and the search overlay's inputs for view tests: a few tags, activities and pages, and
// the state holders' part played by applying each sent event to those lists, which also records it.
class TagsHarness final : public QObject {
  Q_OBJECT
  Q_PROPERTY(quelta::TagsScreen* screen READ screen CONSTANT)
  Q_PROPERTY(quelta::SearchSources* sources READ sources CONSTANT)
  Q_PROPERTY(QVariantList events READ events NOTIFY eventsChanged)

 public:
  // The callbacks and the fixed time, 15 June 2025 at 10:30, are set here, so "today" in the views
  // does not depend on the day of the run.
  explicit TagsHarness(QObject* parent = nullptr)
      : QObject(parent),
        screen_([this](TagsEvent e) { onTags(std::move(e)); },
                [this](KnowledgeEvent e) { onKnowledge(std::move(e)); },
                [] { return DateTime::local(2025, 6, 15, 10, 30); }, this),
        sources_(this) {
    // These read the screen's lists at the time of the call instead of keeping copies, so search
    // never lags behind an applied event.
    sources_.activities = [this] { return screen_.activities(); };
    sources_.pages = [this] { return screen_.pages(); };
    sources_.tags = [this] { return screen_.tags(); };
  }

  TagsScreen* screen() { return &screen_; }
  SearchSources* sources() { return &sources_; }
  QVariantList events() const { return events_; }

  // The sample: tags "Work" (green, work icon; 5 activities, 2 pages), "Home" (1 activity, 4 pages),
  // "Reading" (no colour, unknown icon; nothing carries it) and `extraTags` more; activities "Team meeting"
  // and friends; pages, one favourite. `empty` gives no tags at all.
  Q_INVOKABLE void reset(bool empty = false, int extraActivities = 0) {
    events_.clear();
    QList<Tag> tags;
    // With `empty` the activities and pages keep the ids "work" and "home", which then lead to no
    // tag.
    if (!empty) {
      tags << tag(u"work"_s, u"Work"_s, 0xFF22C55E, u"work"_s)
           << tag(u"home"_s, u"Home"_s, 0xFF3B82F6, u"home"_s)
           << tag(u"reading"_s, u"Reading"_s, std::nullopt, u"no-such-icon"_s);
    }
    QList<Activity> activities;
    const QStringList titles{u"Team meeting"_s, u"Write report"_s, u"Review budget"_s, u"Call the client"_s,
                             u"Plan the sprint"_s};
    // Gives the ids "a0" to "a4", which datePlans() relies on, all tagged "work".
    for (int i = 0; i < titles.size(); ++i)
      activities << activity(u"a"_s + QString::number(i), titles[i], {u"work"_s});
    // The word "weekly" occurs in this description and in no title, so a search for it can only
    // match through the description.
    activities[0].description = u"Weekly sync with the whole team"_s;
    activities[1].status = ActivityStatus::inProgress;
    activities << activity(u"a9"_s, u"Water the plants"_s, {u"home"_s});
    // These carry no tag, so the counts on the tiles stay the same, while their titles add matches
    // to a search for "meeting".
    for (int i = 0; i < extraActivities; ++i)
      activities << activity(u"x"_s + QString::number(i), u"Meeting "_s + QString::number(i), {});
    // "p5" has no title, so views have to cope with a nameless page; it still counts among the
    // four of "Home".
    QList<KnowledgeItem> pages{page(u"p1"_s, u"Project notes"_s, {u"work"_s}, true),
                               page(u"p2"_s, u"Meeting minutes"_s, {u"work"_s}),
                               page(u"p3"_s, u"Garden plan"_s, {u"home"_s}),
                               page(u"p4"_s, u"Recipes"_s, {u"home"_s}),
                               page(u"p5"_s, QString(), {u"home"_s}),
                               page(u"p6"_s, u"Repairs"_s, {u"home"_s})};
    screen_.setTagsState({TagsStatus::loaded, tags, std::nullopt});
    screen_.setActivities(activities);
    screen_.setPages(pages);
    // Sent once everything is in place, so a handler finds the cleared events together with the
    // full sample.
    Q_EMIT eventsChanged();
  }

  // `count` plain tags "Tag 0", "Tag 1", ... after the sample's.
  Q_INVOKABLE void addManyTags(int count) {
    // The ids begin at "t0" on each call, so a second call needs a reset() in between to keep them
    // unique.
    QList<Tag> tags = screen_.tags();
    for (int i = 0; i < count; ++i)
      tags << tag(u"t"_s + QString::number(i), u"Tag "_s + QString::number(i), std::nullopt, u"sell"_s);
    screen_.setTagsState({TagsStatus::loaded, tags, std::nullopt});
  }

  // Puts some of the sample's activities on the calendar around the harness's day (15 June 2025): "Team
  // meeting" 09:00-10:00 and "Write report" 13:00-14:30 that day, "Review budget" at 11:00 the next day;
  // the others stay undated. "Dentist" that day at 12:00 carries no tag.
  Q_INVOKABLE void datePlans() {
    QList<Activity> activities = screen_.activities();
    // Sets date, start and end for the activity with that id, all on one day of June 2025. An id
    // that is not in the list changes nothing.
    const auto plan = [&](const QString& id, int day, int hour, int minute, int endHour, int endMinute) {
      for (Activity& a : activities) {
        if (a.id != id)
          continue;
        a.dueDate = CalendarDate(2025, 6, day);
        a.dueTime = DateTime::local(2025, 6, day, hour, minute);
        a.endTime = DateTime::local(2025, 6, day, endHour, endMinute);
      }
    };
    // Against the harness's 10:30, the first plan is already over and the second still lies ahead.
    plan(u"a0"_s, 15, 9, 0, 10, 0);
    plan(u"a1"_s, 15, 13, 0, 14, 30);
    plan(u"a2"_s, 16, 11, 0, 12, 0);
    Activity dentist = activity(u"d0"_s, u"Dentist"_s, {});
    // "Dentist" has a start but no end time, unlike the three planned above. Another call would
    // add it again under the same id.
    dentist.dueDate = CalendarDate(2025, 6, 15);
    dentist.dueTime = DateTime::local(2025, 6, 15, 12, 0);
    activities << dentist;
    screen_.setActivities(activities);
  }

  // One more activity, undated.
  Q_INVOKABLE void addActivity(const QString& id, const QString& title, const QStringList& tagIds) {
    QList<Activity> activities = screen_.activities();
    activities << activity(id, title, tagIds);
    screen_.setActivities(activities);
  }

  // Keeps the current tags, so a view can be tested while it reloads over existing content.
  Q_INVOKABLE void setLoading() { screen_.setTagsState({TagsStatus::loading, screen_.tags(), std::nullopt}); }

 Q_SIGNALS:
  void eventsChanged();

 private:
  static Tag tag(const QString& id, const QString& name, std::optional<qint64> color, const QString& icon) {
    Tag t;
    t.id = id;
    t.name = name;
    t.color = color;
    t.iconName = icon;
    t.createdAt = DateTime::local(2025, 1, 1);
    return t;
  }
  static Activity activity(const QString& id, const QString& title, const QStringList& tagIds) {
    Activity a;
    a.id = id;
    a.title = title;
    a.tagIds = tagIds;
    return a;
  }
  static KnowledgeItem page(const QString& id, const QString& title, const QStringList& tagIds,
                            bool favorite = false) {
    KnowledgeItem p;
    p.id = id;
    p.title = title;
    p.tagIds = tagIds;
    p.isFavorite = favorite;
    // "Garden plan" gets the text "Notes about garden plan", so the word "notes" is found in the
    // content of every page made here.
    p.content = u"Notes about "_s + (title.isEmpty() ? u"nothing"_s : title.toLower());
    return p;
  }

  void record(QVariantMap event) {
    // The handlers record an event before they apply it, so a listener to eventsChanged still sees
    // the old lists.
    events_.append(event);
    Q_EMIT eventsChanged();
  }

  void onTags(TagsEvent event) {
    // A copy: the screen sees no change until setTagsState() at the end.
    QList<Tag> tags = screen_.tags();
    if (auto* added = std::get_if<TagAdded>(&event)) {
      // A missing colour or icon becomes an invalid QVariant, which QML sees as undefined, so a
      // test can tell it from a colour of 0 or an empty name.
      record({{u"kind"_s, u"added"_s},
              {u"id"_s, added->tag.id},
              {u"name"_s, added->tag.name},
              {u"color"_s, added->tag.color ? QVariant(*added->tag.color) : QVariant()},
              {u"iconName"_s, added->tag.iconName ? QVariant(*added->tag.iconName) : QVariant()}});
      // A new tag goes to the front of the list.
      tags.prepend(added->tag);
    } else if (auto* updated = std::get_if<TagUpdated>(&event)) {
      record({{u"kind"_s, u"updated"_s},
              {u"id"_s, updated->tag.id},
              {u"name"_s, updated->tag.name},
              {u"color"_s, updated->tag.color ? QVariant(*updated->tag.color) : QVariant()},
              {u"iconName"_s, updated->tag.iconName ? QVariant(*updated->tag.iconName) : QVariant()}});
      for (Tag& t : tags) {
        if (t.id == updated->tag.id)
          t = updated->tag;
      }
    } else if (auto* deleted = std::get_if<TagDeleted>(&event)) {
      record({{u"kind"_s, u"deleted"_s}, {u"id"_s, deleted->id}});
      // Only the tag goes; activities and pages keep its id.
      tags.removeIf([&](const Tag& t) { return t.id == deleted->id; });
    } else if (auto* reordered = std::get_if<TagsReordered>(&event)) {
      record({{u"kind"_s, u"reordered"_s}, {u"ids"_s, reordered->ids}});
      // Rebuilt in the order of the ids. A tag that is not named is dropped and an unknown id adds
      // nothing: with tags work, home, reading, the ids reading, work leave just those two. The
      // sender therefore has to name them all.
      QList<Tag> next;
      for (const QString& id : reordered->ids) {
        for (const Tag& t : tags) {
          if (t.id == id)
            next << t;
        }
      }
      tags = next;
    }
    // Runs after any tag event and sets the status to loaded, which also ends a state left by
    // setLoading().
    screen_.setTagsState({TagsStatus::loaded, tags, std::nullopt});
  }

  void onKnowledge(KnowledgeEvent event) {
    QList<KnowledgeItem> pages = screen_.pages();
    if (auto* updated = std::get_if<UpdateKnowledgeItemEvent>(&event)) {
      record({{u"kind"_s, u"pageUpdated"_s},
              {u"id"_s, updated->item.id},
              {u"favorite"_s, updated->item.isFavorite},
              {u"title"_s, updated->item.title},
              {u"tagIds"_s, updated->item.tagIds}});
      // Replaces the page in place, so its position is kept; an id that is not in the list adds
      // nothing.
      for (KnowledgeItem& p : pages) {
        if (p.id == updated->item.id)
          p = updated->item;
      }
    } else if (auto* deleted = std::get_if<DeleteKnowledgeItemEvent>(&event)) {
      record({{u"kind"_s, u"pageDeleted"_s}, {u"id"_s, deleted->pageId}});
      pages.removeIf([&](const KnowledgeItem& p) { return p.id == deleted->pageId; });
    } else if (auto* reordered = std::get_if<ReorderKnowledgeItemsEvent>(&event)) {
      // The event carries whole pages, but only their ids are recorded, which is enough to compare
      // an order.
      QStringList ids;
      for (const KnowledgeItem& p : reordered->items)
        ids << p.id;
      record({{u"kind"_s, u"pagesReordered"_s}, {u"ids"_s, ids}});
      // The list is taken over as it comes, so a page missing from the event disappears here too.
      pages = reordered->items;
    }
    screen_.setPages(pages);
  }

  // This and sources_ are members that also get the harness as parent. Members are destroyed
  // before the QObject base deletes its children, and each leaves the parent's list as it goes, so
  // neither is deleted twice.
  TagsScreen screen_;
  SearchSources sources_;
  QVariantList events_;
};

}  // namespace quelta::test
