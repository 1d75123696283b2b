#pragma once

#include "core/async/pending_saves.h"
#include "core/state/bloc.h"
#include "features/knowledge_base/state/knowledge_event.h"
#include "features/knowledge_base/state/knowledge_state.h"
#include "features/knowledge_base/usecases/knowledge_use_cases.h"

#include <QSet>

namespace quelta {

// The shared list of pages of the active workspace and the page commands of every screen. The list only
// ever comes from the watch stream (or a load); commands never patch it.
class KnowledgeBloc final : public Bloc<KnowledgeEvent, KnowledgeState> {
 public:
  explicit KnowledgeBloc(KnowledgeUseCases useCases);
  ~KnowledgeBloc() override;

  // Cancels the watch subscription, then closes.
  void close() override;

  // An id for a page made now: the time in milliseconds as decimal text, or the next free number when a
  // listed page or an id handed out before already has it.
  QString reserveNewPageId(qint64 millisecondsSinceEpoch);

  // The sort order an added page gets: its own, the one its id already has in the list, or one before
  // the first page.
  static qint64 frontSortOrder(const KnowledgeItem& item, const KnowledgeState& state);

  // Where the page writes hold the account's pending saves until they are stored, and where a page that
  // waits to save registers; none in tests that do not ask.
  void setPendingSaves(std::shared_ptr<PendingSaves> saves) { pendingSaves_ = std::move(saves); }
  PendingSaves* pendingSaves() const { return pendingSaves_.get(); }
  // Ends when the bloc closes or goes: a page that outlives the account's holders sends it nothing more.
  LifetimeGuard alive() const { return guard(); }

 protected:
  QCoro::Task<void> onEvent(KnowledgeEvent event) override;

 private:
  QCoro::Task<void> watch();
  QCoro::Task<void> load();
  QCoro::Task<void> addItem(AddKnowledgeItemEvent event);
  QCoro::Task<void> updateItem(UpdateKnowledgeItemEvent event);
  QCoro::Task<void> deleteItem(DeleteKnowledgeItemEvent event);
  QCoro::Task<void> reorder(ReorderKnowledgeItemsEvent event);
  void surface(const QString& message);

  KnowledgeUseCases useCases_;
  StreamSubscription subscription_;
  QSet<QString> reservedIds_;
  std::shared_ptr<PendingSaves> pendingSaves_;
};

}  // namespace quelta
