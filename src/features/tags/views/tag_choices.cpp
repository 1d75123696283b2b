/*
 * Turns each tags state into picker rows and answers chip lookups from the same copy of the tags.
 * The constructor takes the current state at once, then follows the stream. Tags and rows are both
 * replaced before the change is signalled.
 */
#include "features/tags/views/tag_choices.h"

#include "shared/pickers/picker_rules.h"

#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace quelta {

TagChoices::TagChoices(std::shared_ptr<TagsBloc> bloc, QColor defaultColor, QObject* parent)
    : QObject(parent), bloc_(std::move(bloc)), defaultColor_(defaultColor) {
  apply(bloc_->state());
  QPointer<TagChoices> self(this);
  subscription_ = bloc_->stream().listen([self](const TagsState& state) {
    if (self)
      self->apply(state);
  });
}

TagChoices::~TagChoices() {
  // A destructor cannot await, so the task is dropped; a later state finds the QPointer null.
  QCoro::Task<void> cancelling = subscription_.cancel();
}

void TagChoices::apply(const TagsState& state) {
  tags_ = state.tags;
  items_.clear();
  for (const PickerRules::PickerItem& item : PickerRules::tagPickerItems(tags_, defaultColor_)) {
    items_.append(QVariantMap{{u"id"_s, item.id},
                              {u"title"_s, item.title},
                              {u"iconName"_s, item.iconName},
                              {u"iconColor"_s, item.iconColor},
                              {u"subtitle"_s, item.subtitle}});
  }
  Q_EMIT changed();
}

QVariantList TagChoices::chipsFor(const QStringList& ids) const {
  QVariantList chips;
  // Walking the tags instead of the ids keeps the state's order, drops ids without a tag and adds
  // no second chip for a repeated id.
  for (const Tag& tag : tags_) {
    if (ids.contains(tag.id)) {
      chips.append(QVariantMap{
          {u"id"_s, tag.id}, {u"name"_s, tag.name}, {u"color"_s, PickerRules::tagColor(tag, defaultColor_)}});
    }
  }
  return chips;
}

}  // namespace quelta

#include "moc_tag_choices.cpp"
