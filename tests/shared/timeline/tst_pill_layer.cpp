#include "shared/timeline/pill_face.h"
#include "shared/timeline/pill_layer.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>

#include <memory>
#include <vector>

using namespace quelta;

namespace {

// An item between a layer and its faces that tells how many connections watch it.
class Between : public QQuickItem {
 public:
  using QQuickItem::QQuickItem;
  int watchers() const {
    int count = 0;
    for (const char* signal :
         {SIGNAL(parentChanged(QQuickItem*)), SIGNAL(xChanged()), SIGNAL(yChanged()), SIGNAL(widthChanged()),
          SIGNAL(heightChanged()), SIGNAL(opacityChanged()), SIGNAL(scaleChanged()),
          SIGNAL(rotationChanged()), SIGNAL(clipChanged(bool)), SIGNAL(zChanged())})
      count += receivers(signal);
    return count;
  }
};

}  // namespace

class TestPillLayer : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }

  // Faces come and go below a layer that lives on (a strip scrolling through its days): nothing of a face
  // that went stays connected to the items between it and the layer.
  void facesThatGoLeaveNoWatchesBehind() {
    QQuickWindow window;
    auto* layer = new TimelinePillLayer(window.contentItem());
    QVERIFY(layer->drawsFaces());
    auto* outer = new Between(layer);
    auto* inner = new Between(outer);
    const int outerAlone = outer->watchers();
    const int innerAlone = inner->watchers();

    for (int round = 0; round < 2; ++round) {
      std::vector<std::unique_ptr<TimelinePillFace>> faces;
      for (int i = 0; i < 4; ++i) {
        faces.push_back(std::make_unique<TimelinePillFace>());
        faces.back()->setParentItem(i % 2 == 0 ? inner : outer);
      }
      QCOMPARE(layer->faceCount(), 4);
      QVERIFY(inner->watchers() > innerAlone);
      faces.clear();
      QCOMPARE(layer->faceCount(), 0);
      QCOMPARE(outer->watchers(), outerAlone);
      QCOMPARE(inner->watchers(), innerAlone);
    }
  }
};

QTEST_MAIN(TestPillLayer)

#include "tst_pill_layer.moc"
