#pragma once

#include "features/knowledge_base/presentation/canvas_editor_model.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QPointer>
#include <QQuickPaintedItem>

namespace quelta {

// The canvas's painted layers. Each is as large as the part of the view it covers and paints through
// the camera, so no texture ever holds the whole surface.

// The dot grid across the editor's area.
class CanvasGridItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(quelta::CanvasEditorModel* editor READ editor WRITE setEditor NOTIFY editorChanged)
  Q_PROPERTY(QColor dotColor MEMBER dotColor_ NOTIFY colorsChanged)

 public:
  explicit CanvasGridItem(QQuickItem* parent = nullptr);
  CanvasEditorModel* editor() const { return editor_; }
  void setEditor(CanvasEditorModel* editor);
  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void editorChanged();
  void colorsChanged();

 private:
  QPointer<CanvasEditorModel> editor_;
  QColor dotColor_;
};

// The edges with their arrows and labels, the edge being drawn and the pen stroke in progress.
class CanvasEdgesItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(quelta::CanvasEditorModel* editor READ editor WRITE setEditor NOTIFY editorChanged)
  Q_PROPERTY(QColor edgeColor MEMBER edgeColor_ NOTIFY colorsChanged)
  Q_PROPERTY(QColor previewColor MEMBER previewColor_ NOTIFY colorsChanged)
  Q_PROPERTY(QColor inkColor MEMBER inkColor_ NOTIFY colorsChanged)

 public:
  explicit CanvasEdgesItem(QQuickItem* parent = nullptr);
  CanvasEditorModel* editor() const { return editor_; }
  void setEditor(CanvasEditorModel* editor);
  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void editorChanged();
  void colorsChanged();

 private:
  QPointer<CanvasEditorModel> editor_;
  QColor edgeColor_;
  QColor previewColor_;
  QColor inkColor_;
};

// A shape or an ink stroke of one node. The item covers only the visible part of the node: `nodeX` and
// `nodeY` are the node's top-left corner relative to the item, in view pixels, and `zoom` the camera's.
class CanvasNodePaintItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString shapeKind MEMBER shapeKind_ NOTIFY looksChanged)  // empty for ink
  Q_PROPERTY(double nodeX MEMBER nodeX_ NOTIFY looksChanged)
  Q_PROPERTY(double nodeY MEMBER nodeY_ NOTIFY looksChanged)
  Q_PROPERTY(double nodeWidth MEMBER nodeWidth_ NOTIFY looksChanged)
  Q_PROPERTY(double nodeHeight MEMBER nodeHeight_ NOTIFY looksChanged)
  Q_PROPERTY(double zoom MEMBER zoom_ NOTIFY looksChanged)
  Q_PROPERTY(QColor outlineColor MEMBER outlineColor_ NOTIFY looksChanged)
  Q_PROPERTY(QColor fillColor MEMBER fillColor_ NOTIFY looksChanged)
  Q_PROPERTY(QVariant points READ points WRITE setPoints NOTIFY looksChanged)
  Q_PROPERTY(double strokeWidth MEMBER strokeWidth_ NOTIFY looksChanged)

 public:
  explicit CanvasNodePaintItem(QQuickItem* parent = nullptr);
  QVariant points() const { return QVariant::fromValue(points_); }
  void setPoints(const QVariant& points);
  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void looksChanged();

 private:
  QString shapeKind_;
  double nodeX_ = 0;
  double nodeY_ = 0;
  double nodeWidth_ = 0;
  double nodeHeight_ = 0;
  double zoom_ = 1;
  QColor outlineColor_;
  QColor fillColor_;
  QList<QPointF> points_;
  double strokeWidth_ = 3;
};

}  // namespace quelta
