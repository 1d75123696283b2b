#pragma once

#include "core/async/lifetime.h"
#include "core/async/stream.h"
#include "core/domain/knowledge_item.h"
#include "features/knowledge_base/presentation/editor_row_model.h"
#include "features/knowledge_base/presentation/image_block_rules.h"
#include "features/knowledge_base/presentation/knowledge_editor_model.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QUrl>

#include <optional>

namespace quelta {

// What an image block's view shows and does: its phase, the picture's bytes, a pick that stores a file
// through the attachment store, a retry and a centred resize. Every change leaves as a new block through
// the page's editor. A load's answer is applied only by the latest load and only while the view is there.
class ImageBlockModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(quelta::KnowledgeEditorModel* editor MEMBER editor_ NOTIFY editorChanged)
  Q_PROPERTY(quelta::TextBlockValue block READ block WRITE setBlock NOTIFY blockChanged)
  Q_PROPERTY(bool russian MEMBER russian_ NOTIFY editorChanged)
  // 0 empty, 1 loading, 2 ready, 3 missing.
  Q_PROPERTY(int phase READ phase NOTIFY loaded)
  Q_PROPERTY(QByteArray bytes READ bytes NOTIFY loaded)
  Q_PROPERTY(bool picking READ picking NOTIFY pickingChanged)
  // The width while a resize drag runs, -1 otherwise.
  Q_PROPERTY(double dragWidth READ dragWidth NOTIFY dragChanged)
  // The stored share of the available width.
  Q_PROPERTY(double fraction READ fraction NOTIFY blockChanged)

 public:
  explicit ImageBlockModel(QObject* parent = nullptr);
  ~ImageBlockModel() override;

  TextBlockValue block() const { return block_; }
  void setBlock(const TextBlockValue& value);
  int phase() const { return int(state_.phase()); }
  QByteArray bytes() const { return state_.bytes().value_or(QByteArray()); }
  bool picking() const { return picking_; }
  double dragWidth() const { return resize_.width().value_or(-1); }

  double fraction() const;
  Q_INVOKABLE double shownWidth(double available) const;
  // The same from the values a binding depends on: -1 for no drag.
  Q_INVOKABLE double shownWidthFor(double available, double fraction, double dragWidth) const;
  // False while a pick runs: one picker at a time.
  Q_INVOKABLE bool beginPick();
  Q_INVOKABLE void pickCancelled();
  Q_INVOKABLE void filePicked(const QUrl& file);
  Q_INVOKABLE void retry();
  Q_INVOKABLE void startResize(double available);
  Q_INVOKABLE void updateResize(double dx, bool leftHandle, double available);
  Q_INVOKABLE void endResize(double available);
  Q_INVOKABLE void deleteBlock();

 Q_SIGNALS:
  void editorChanged();
  void blockChanged();
  void loaded();
  void pickingChanged();
  void dragChanged();

 private:
  void load();
  QCoro::Task<void> fetch(int generation, QString attachmentId);
  QCoro::Task<void> storePicked(QString path);
  void setPicking(bool on);

  QPointer<KnowledgeEditorModel> editor_;
  bool russian_ = false;
  TextBlockValue block_;
  ImageLoadState state_;
  ImageResizeDrag resize_;
  bool picking_ = false;
  Lifetime lifetime_;
};

// Image bytes drawn scaled down to fit with their proportions, corners cut round.
class ImageBytesView : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QByteArray bytes READ bytes WRITE setBytes NOTIFY imageChanged)
  Q_PROPERTY(bool valid READ valid NOTIFY imageChanged)
  Q_PROPERTY(double aspect READ aspect NOTIFY imageChanged)  // height / width
  Q_PROPERTY(double radius MEMBER radius_ NOTIFY imageChanged)

 public:
  explicit ImageBytesView(QQuickItem* parent = nullptr);
  QByteArray bytes() const { return bytes_; }
  void setBytes(const QByteArray& bytes);
  bool valid() const { return !image_.isNull(); }
  double aspect() const { return image_.isNull() ? 0 : double(image_.height()) / image_.width(); }
  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void imageChanged();

 private:
  QByteArray bytes_;
  QImage image_;
  double radius_ = 8;
};

// A sub-page block's row: the child page's live title and icon from the loaded pages, else the block's
// cached ones. Opening the child waits until its page is closed and then refreshes the cached title and
// icon when they changed.
class SubPageBlockModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(quelta::KnowledgeEditorModel* editor READ editor WRITE setEditor NOTIFY changed)
  Q_PROPERTY(quelta::TextBlockValue block READ block WRITE setBlock NOTIFY changed)
  Q_PROPERTY(bool russian MEMBER russian_ NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString iconName READ iconName NOTIFY changed)
  Q_PROPERTY(QColor iconColor READ iconColor NOTIFY changed)  // invalid: the secondary text colour
  Q_PROPERTY(bool hasChild READ hasChild NOTIFY changed)
  Q_PROPERTY(QString pageId READ pageId NOTIFY changed)

 public:
  explicit SubPageBlockModel(QObject* parent = nullptr);
  ~SubPageBlockModel() override;

  KnowledgeEditorModel* editor() const { return editor_; }
  void setEditor(KnowledgeEditorModel* editor);
  TextBlockValue block() const { return block_; }
  void setBlock(const TextBlockValue& value);
  QString title() const;
  QString iconName() const;
  QColor iconColor() const;
  bool hasChild() const;
  QString pageId() const;

  // Opens the child (nothing without one); `showRequested` asks the view to show it, `closed` answers.
  Q_INVOKABLE void open();
  // The child's page screen closed; what it saved on leaving is read from it.
  Q_INVOKABLE void childClosed(quelta::KnowledgeEditorModel* childPage);

 Q_SIGNALS:
  void changed();
  void showRequested(const QString& pageId);
  void childClosedSignal(std::optional<quelta::KnowledgeItem> saved);

 private:
  std::optional<KnowledgeItem> child() const;
  QCoro::Task<void> runOpen();

  QPointer<KnowledgeEditorModel> editor_;
  TextBlockValue block_;
  bool russian_ = false;
  StreamSubscription subscription_;
  Lifetime lifetime_;
};

}  // namespace quelta
