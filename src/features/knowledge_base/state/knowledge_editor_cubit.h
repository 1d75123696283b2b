#pragma once

#include "core/attachments/attachment_writer.h"
#include "core/state/cubit.h"
#include "core/time/clock.h"
#include "features/knowledge_base/state/knowledge_bloc.h"
#include "features/knowledge_base/state/knowledge_editor_state.h"

#include <QTimer>

#include <chrono>
#include <memory>

namespace quelta {

struct KnowledgeEditorTimings {
  static constexpr std::chrono::milliseconds kAutosaveDelay{1500};
  // After its own save the page ignores lists for this long, so the save's echo cannot overwrite typing.
  static constexpr Microseconds kQuietPeriod{2'000'000};

  std::chrono::milliseconds autosaveDelay = kAutosaveDelay;
  Microseconds quietPeriod = kQuietPeriod;
};

// The state of one open page. It saves by itself, through commands to the knowledge bloc, and takes over
// changes of the same page made elsewhere while the user is not editing.
class KnowledgeEditorCubit final : public Cubit<KnowledgeEditorState> {
 public:
  using Timings = KnowledgeEditorTimings;

  // The bloc outlives the page (it lives as long as the account scope).
  KnowledgeEditorCubit(QStringList initialTagIds, std::optional<KnowledgeItem> item, KnowledgeBloc& bloc,
                       std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>(),
                       Timings timings = {});
  ~KnowledgeEditorCubit() override;

  void setTitle(QString title);
  // Content that cannot be read as a page (PageContent::isUnreadable) is never replaced by these two.
  void setContent(QString content);
  // The block editor's entry: its snapshot is kept as it is and serialised only when the page is saved or
  // its text is read.
  void setDocument(EditorDocument document, quint64 editorRevision);
  void toggleFavorite();
  void setTags(QStringList tagIds);
  void setIcon(std::optional<QString> iconName);
  void setColor(std::optional<qint64> colorValue);
  // These two save at once.
  void setFullWidth(bool value);
  void setHideFromGraph(bool value);
  // Document to canvas and back; content that cannot be read is left as it is.
  void toggleEditorMode();

  // Stops the autosave timer and saves now what is not saved yet; answers the page as saved, none when
  // it was deleted here. A stored page without unsaved changes is not written; a new one is.
  std::optional<KnowledgeItem> trySave();
  void tryDelete();
  // Moves inline images of older versions into the store; the result is applied only when the content
  // has not changed meanwhile.
  QCoro::Task<void> migrateLegacyAttachments(AttachmentWriter& store);

  // Does not save, and no longer saves when the process ends.
  void close() override;

  bool isAutosavePending() const { return autosave_->isActive(); }

  // The name a page is saved under: the title when the document shows it, else the first line of its
  // text; "Untitled" for a blank one, and at most as long as the title check allows.
  static QString resolveTitle(const QString& title, const QString& content);

 private:
  void change(KnowledgeEditorState next);
  bool keepsUnreadableContent() const;
  std::optional<KnowledgeItem> save();
  void confirmSave(quint64 generation, const KnowledgeItem& saved, bool asAdd, const Result<void>& result);
  void reconcile(const KnowledgeLoaded& loaded);

  KnowledgeBloc& bloc_;
  // The process's end disposes the bloc before the views (and this page) go.
  LifetimeGuard blocAlive_;
  std::shared_ptr<const Clock> clock_;
  Timings timings_;
  std::unique_ptr<QTimer> autosave_;
  // Quitting saves at once what the autosave still waits for.
  PendingSaves::Registration quitFlush_;
  StreamSubscription subscription_;
  std::optional<DateTime> ownSaveAt_;
  // Counts changes, so that a confirmed save knows whether the page changed after it was sent.
  quint64 edits_ = 0;
  // Once an add is confirmed the page exists, and further saves must not add it again.
  bool added_ = false;
  // What the stored page was last known to hold: the opened item, a confirmed save or a taken-over page.
  std::optional<KnowledgeItem> lastSaved_;
};

}  // namespace quelta
