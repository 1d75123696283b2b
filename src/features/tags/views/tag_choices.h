#pragma once

#include "core/async/stream.h"
#include "features/tags/state/tags_bloc.h"

#include <QColor>
#include <QObject>
#include <QVariantList>

#include <memory>

namespace quelta {

// The tags of the tags state holder as the tag picker's rows and the chips' records, kept current with
// its state (empty while the tags are not loaded). Made by whoever owns the bloc and handed to the views,
// which read its properties.
class TagChoices : public QObject {
  Q_OBJECT
  Q_PROPERTY(QVariantList items READ items NOTIFY changed)

 public:
  TagChoices(std::shared_ptr<TagsBloc> bloc, QColor defaultColor, QObject* parent = nullptr);
  ~TagChoices() override;

  // {id, title, iconName, iconColor, subtitle} per tag, in the state's order.
  QVariantList items() const { return items_; }
  // {id, name, color} of the tags whose ids are given, in the state's order.
  Q_INVOKABLE QVariantList chipsFor(const QStringList& ids) const;

 Q_SIGNALS:
  void changed();

 private:
  void apply(const TagsState& state);

  std::shared_ptr<TagsBloc> bloc_;
  QColor defaultColor_;
  QList<Tag> tags_;
  QVariantList items_;
  StreamSubscription subscription_;
};

}  // namespace quelta
