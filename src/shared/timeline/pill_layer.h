#pragma once

#include <QtQml/qqmlregistration.h>
#include <QImage>
#include <QQuickItem>
#include <QTransform>

#include <vector>

namespace quelta {

class TimelinePillFace;

// Draws the pill faces below it as one node when the window renders in software. That renderer pays for
// every node on every frame (its dirty region, a saved painter state and a clip each), whatever the node
// holds, and a scrolling strip moves dozens of pills with each step: drawing their pictures from one node
// keeps a step's cost near that of the empty strip. The faces keep their own nodes under any other
// renderer, or where no layer is above them.
//
// The faces are drawn under the layer's children, in their stacking order among themselves, with the
// position, scale, opacity, visibility and clip their items have below the layer. A face tells the layer
// when it or an item between them changes; before the next frame the layer finds the stacking order again
// only if that may have changed, and otherwise places again only the faces that told it.
class TimelinePillLayer : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  // How many faces below give their drawing to the layer.
  Q_PROPERTY(int faceCount READ faceCount NOTIFY faceCountChanged)

 public:
  explicit TimelinePillLayer(QQuickItem* parent = nullptr);
  ~TimelinePillLayer() override;

  // Whether faces below the layer give their drawing to it.
  bool drawsFaces() const;
  int faceCount() const { return static_cast<int>(faces_.size()); }

 Q_SIGNALS:
  void faceCountChanged();

 protected:
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
  void itemChange(ItemChange change, const ItemChangeData& value) override;
  void releaseResources() override;

 private:
  friend class TimelinePillFace;
  class Node;

  // An item between the layer and a face that clips it: its clip on whole pixels in its own coordinates, and
  // where it lies in the layer.
  struct Clip {
    QRect rect;
    QTransform transform;
  };
  // A face below the layer, as drawn: its picture, size and place in the layer's coordinates.
  struct Entry {
    QImage picture;
    QSizeF size;
    QTransform transform;
    double opacity = 1;
    std::vector<Clip> clips;
    bool shown = false;
  };

  void join(TimelinePillFace* face);
  void leave(TimelinePillFace* face);
  // The stacking order may have changed: a face came or went, or an item between changed its parent or z.
  void restack();
  // The face's place or picture changed.
  void touch(TimelinePillFace* face);
  void sync();
  void refresh(Node& node);
  void stack(QQuickItem* item, std::vector<TimelinePillFace*>& out);
  Entry entryFor(TimelinePillFace* face);

  std::vector<TimelinePillFace*> faces_;
  bool restack_ = true;
  std::vector<TimelinePillFace*> order_;
  std::vector<TimelinePillFace*> touched_;
  Node* node_ = nullptr;
  QMetaObject::Connection syncing_;
};

}  // namespace quelta
