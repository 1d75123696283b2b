#pragma once

#include "features/knowledge_base/presentation/canvas/canvas_controller.h"
#include "features/knowledge_base/presentation/canvas/canvas_geometry.h"
#include "shared/widgets/pinch_zoom.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QObject>
#include <QPointF>
#include <QSizeF>

#include <memory>
#include <optional>

namespace quelta {

// The canvas's nodes as rows for the view, in the scene's order; each edit changes, inserts, moves or
// removes rows in place.
class CanvasNodeModel : public QAbstractListModel {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  enum Role {
    NodeIdRole = Qt::UserRole + 1,
    KindRole,  // "block", "shape", "ink"
    SurfaceXRole,
    SurfaceYRole,
    SurfaceWidthRole,
    SurfaceHeightRole,
    StackRole,
    IsTextCardRole,
    TextRole,
    TextTypeRole,  // "heading1", "heading2", "heading3" or another type's name
    PreviewIconRole,
    PreviewTextRole,
    ShapeKindRole,  // "rectangle", "ellipse", "diamond", "sticky"
    ColorRole,      // 32-bit ARGB or -1
    FillColorRole,
    InkPointsRole,
    StrokeWidthRole,
  };

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  void setNodes(const QList<CanvasNode>& nodes, bool russian);
  Q_INVOKABLE int indexOfNode(const QString& id) const;

 private:
  QList<CanvasNode> nodes_;
  bool russian_ = false;
};

// The canvas editor of a page in canvas mode: the controller of its scene, the camera, the tool, the
// selection and the gestures in progress. The view sends pointer input here in view coordinates and
// draws what the properties say; every change of the scene goes out as the whole document through
// `contentOut`, which the page hands to its state holder.
class CanvasEditorModel : public QObject {
  Q_OBJECT
  QML_ELEMENT

  Q_PROPERTY(bool russian MEMBER russian_ NOTIFY sceneChanged)
  Q_PROPERTY(quelta::CanvasNodeModel* nodes READ nodes CONSTANT)
  Q_PROPERTY(double zoom READ zoom NOTIFY cameraChanged)
  Q_PROPERTY(double translateX READ translateX NOTIFY cameraChanged)
  Q_PROPERTY(double translateY READ translateY NOTIFY cameraChanged)
  Q_PROPERTY(int tool READ tool NOTIFY toolChanged)  // 0 select, 1 pen
  Q_PROPERTY(QString selectedId READ selectedId NOTIFY selectionChanged)
  Q_PROPERTY(bool canUndo READ canUndo NOTIFY sceneChanged)
  Q_PROPERTY(bool canRedo READ canRedo NOTIFY sceneChanged)
  Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)
  Q_PROPERTY(int nodeCount READ nodeCount NOTIFY sceneChanged)
  Q_PROPERTY(int edgeCount READ edgeCount NOTIFY sceneChanged)

 public:
  explicit CanvasEditorModel(QObject* parent = nullptr);
  ~CanvasEditorModel() override;

  // The page's stored content, read once; the first call opens the editor.
  Q_INVOKABLE void open(const QString& content);
  // The page's content changed; anything but this editor's own hand-outs replaces the scene.
  Q_INVOKABLE void receiveContent(const QString& content);
  Q_INVOKABLE void setViewportSize(double width, double height);

  Q_INVOKABLE void select(const QString& id);
  Q_INVOKABLE void toggleTool();
  Q_INVOKABLE void addTextCard();
  Q_INVOKABLE void addShape(const QString& kind);
  Q_INVOKABLE void deleteSelected();
  Q_INVOKABLE void undo();
  Q_INVOKABLE void redo();

  // Camera: view pixels; each gesture's end is stored.
  Q_INVOKABLE void zoomIn();
  Q_INVOKABLE void zoomOut();
  Q_INVOKABLE void resetView();
  Q_INVOKABLE void panBy(double dx, double dy);
  Q_INVOKABLE void zoomAt(double viewX, double viewY, double factor);
  Q_INVOKABLE void wheelAt(double viewX, double viewY, double angleDeltaY);
  // A pinch: the zoom follows the gesture's scale since its start, about the fingers' centre; its end is
  // stored with persistCamera.
  Q_INVOKABLE void pinchStart();
  Q_INVOKABLE void pinchMove(double viewX, double viewY, double gestureScale);
  Q_INVOKABLE void persistCamera();

  // Node gestures; deltas are in view pixels.
  Q_INVOKABLE void nodeDragStart(const QString& id);
  Q_INVOKABLE void nodeDragMove(const QString& id, double dx, double dy);
  Q_INVOKABLE void nodeDragEnd();
  Q_INVOKABLE void resizeStart();
  Q_INVOKABLE void resizeMove(const QString& id, double dx, double dy);
  Q_INVOKABLE void resizeEnd();
  // The edge's end starts under the pointer (the handle pressed), so that it stays under it.
  Q_INVOKABLE void connectStart(const QString& id, double viewX, double viewY);
  Q_INVOKABLE void connectMove(double dx, double dy);
  Q_INVOKABLE void connectEnd();
  Q_INVOKABLE void inkStart(double viewX, double viewY);
  Q_INVOKABLE void inkMove(double viewX, double viewY);
  Q_INVOKABLE void inkEnd();

  // Text of a text card (its marks move with the text) and of a shape.
  Q_INVOKABLE void setCardText(const QString& id, const QString& text);
  Q_INVOKABLE void setShapeText(const QString& id, const QString& text);

  CanvasNodeModel* nodes() { return &nodes_; }
  const CanvasScene& scene() const { return scene_; }
  const CanvasCamera& camera() const { return camera_; }
  double zoom() const { return camera_.zoom; }
  double translateX() const { return camera_.translation.x(); }
  double translateY() const { return camera_.translation.y(); }
  int tool() const { return pen_ ? 1 : 0; }
  QString selectedId() const { return selected_.value_or(QString()); }
  bool hasSelection() const { return selected_.has_value(); }
  bool canUndo() const { return controller_ && controller_->canUndo(); }
  bool canRedo() const { return controller_ && controller_->canRedo(); }
  int nodeCount() const { return int(scene_.nodes.size()); }
  int edgeCount() const { return int(scene_.edges.size()); }
  const std::optional<QPointF>& connectFrom() const { return connectStart_; }
  const std::optional<QPointF>& connectTo() const { return connectEnd_; }
  const std::optional<QList<QPointF>>& liveInk() const { return liveInk_; }
  CanvasController* controller() { return controller_.get(); }

 Q_SIGNALS:
  void contentOut(const QString& content);
  void sceneChanged();
  void cameraChanged();
  void toolChanged();
  void selectionChanged();
  // The edge being drawn or the live stroke moved.
  void overlayChanged();

 private:
  void onControllerChanged();
  void setCamera(const CanvasCamera& camera);
  QPointF viewCenterInScene() const;

  CanvasNodeModel nodes_;
  std::unique_ptr<CanvasController> controller_;
  CanvasScene scene_;
  CanvasCamera camera_;
  PinchZoom pinch_{CanvasCamera::kMinZoom, CanvasCamera::kMaxZoom};
  QSizeF viewport_;
  bool russian_ = false;
  bool pen_ = false;
  std::optional<QString> selected_;
  std::optional<QString> connectSource_;
  std::optional<QPointF> connectStart_;
  std::optional<QPointF> connectEnd_;
  std::optional<QList<QPointF>> liveInk_;
  QString opened_;
  CanvasEchoes echoes_;
};

}  // namespace quelta
