#pragma once

#include "core/async/stream.h"
#include "features/search/search_session.h"
#include "features/tags/presentation/tags_screen.h"

#include <QObject>

namespace quelta {

class AccountServices;

// The tag screens' and the search overlay's inputs from one open account: they follow the tags,
// activities and knowledge state holders and send the screens' events to them.
class ShellTagViews final : public QObject {
  Q_OBJECT

 public:
  explicit ShellTagViews(AccountServices& services, QObject* parent = nullptr);
  ~ShellTagViews() override;

  TagsScreen* screen() const { return screen_; }
  SearchSources* sources() const { return sources_; }

 private:
  TagsScreen* screen_;
  SearchSources* sources_;
  StreamSubscription tags_;
  StreamSubscription activities_;
  StreamSubscription knowledge_;
};

}  // namespace quelta
