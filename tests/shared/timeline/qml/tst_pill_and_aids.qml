import QtQuick
import QtTest
import Quelta.Shared
import Quelta.Timeline

Item {
    id: scene
    width: 600
    height: 400

    Component {
        id: pillComponent
        TimelinePillCard {
            x: 300
            y: 100
            width: 20
            height: 38
            title: "A title long enough to be cut somewhere"
            icon: "check_circle"
            maxContentWidth: 200
        }
    }

    Component {
        id: flickComponent
        Flickable {
            id: flick
            width: 400
            height: 200
            contentWidth: 2000
            contentHeight: 200
            contentX: 100
            property alias scroller: scroller
            property int steps: 0
            DragAutoScroller {
                id: scroller
                flickable: flick
                onScrolled: flick.steps++
            }
        }
    }

    Component {
        id: wideComponent
        AppFlickable {
            width: 300
            height: 200
            contentWidth: 1000
            contentHeight: 1000
        }
    }

    Component {
        id: stripInViewComponent
        AppFlickable {
            property alias strip: strip
            width: 300
            height: 200
            contentHeight: 1000
            AppFlickable {
                id: strip
                sidewaysWheel: false
                width: 300
                height: 1000
                contentWidth: 1000
                contentHeight: 1000
            }
        }
    }

    Component {
        id: nestedComponent
        AppFlickable {
            id: outer
            property alias list: list
            property alias auto: auto
            property int resyncs: 0
            width: 300
            height: 200
            contentHeight: 1000
            Rectangle {
                id: list
                y: 50
                width: 300
                height: 900
                NestedReorderAutoScroll {
                    id: auto
                    item: list
                    onResyncRequested: outer.resyncs++
                }
            }
        }
    }

    Component {
        id: underComponent
        MouseArea {
            anchors.fill: parent
            property int clicks: 0
            onClicked: clicks++
        }
    }

    TestCase {
        name: "TimelinePillAndScrollAids"
        when: windowShown

        function test_contentSpillsOutTowardTheFreeSide_data() {
            return [
                { tag: "start", alignEnd: false, left: 8, right: 208 },
                { tag: "end", alignEnd: true, left: 12 - 200, right: 12 },
            ]
        }

        function test_contentSpillsOutTowardTheFreeSide(data) {
            const pill = createTemporaryObject(pillComponent, scene, { alignEnd: data.alignEnd })
            compare(pill.titleWidth, 168)
            const row = pill.contentRow
            // The row hangs from the padded edge; the title takes the room left, so the row is 200 wide.
            verify(row.width <= 200 && row.width > 24 + 8)
            if (data.alignEnd)
                compare(row.x + row.width, data.right)
            else
                compare(row.x, data.left)
            // The pill's picture reaches out to hold the spilled row.
            const face = pill.pillItem
            verify(face.x <= row.x && face.x + face.width >= row.x + row.width)
            verify(face.y <= row.y && face.y + face.height >= row.y + row.height)
        }

        function test_progressFillsTheLeftPart_data() {
            return [
                { tag: "none", progress: undefined, fill: 0 },
                { tag: "half", progress: 0.5, fill: 100 },
                { tag: "over", progress: 1.4, fill: 200 },
                { tag: "under", progress: -0.2, fill: 0 },
            ]
        }

        function test_progressFillsTheLeftPart(data) {
            const pill = createTemporaryObject(pillComponent, scene, { width: 200, progress: 0.3 })
            pill.progress = data.progress
            compare(pill.pillItem.fillWidth, data.fill)
        }

        // Scrolling moves the picture; only a change of what it shows paints it again.
        function test_aMovedPillIsNotPaintedAgain() {
            const pill = createTemporaryObject(pillComponent, scene, { width: 200 })
            const face = pill.pillItem
            tryVerify(() => face.paintCount > 0)
            waitForRendering(scene)
            const painted = face.paintCount
            pill.x += 37
            waitForRendering(scene)
            compare(face.paintCount, painted)
            pill.title = "Another title"
            tryVerify(() => face.paintCount > painted)
        }

        function test_selectionOutranksTheFamilyHighlight() {
            const pill = createTemporaryObject(pillComponent, scene)
            const plain = pill.tints.border
            pill.highlighted = true
            const family = pill.tints.border
            pill.selected = true
            verify(!Qt.colorEqual(family, plain))
            verify(!Qt.colorEqual(pill.tints.border, family))
            pill.highlighted = false
            verify(Qt.colorEqual(pill.tints.border, Timeline.pillColors(pill.colors, pill.color, true, true).border))
        }

        function test_autoScrollRunsAtTheEdgesUntilTheEnd() {
            const f = createTemporaryObject(flickComponent, scene)
            f.scroller.update(200, 400)
            compare(f.scroller.direction, 0)
            f.scroller.update(10, 400)
            compare(f.scroller.direction, -1)
            tryVerify(() => f.contentX === 0, 2000)
            const steps = f.steps
            compare(steps, 8, "100 px at 14 a tick: seven steps and a last short one")
            wait(100)
            compare(f.steps, steps, "against the start nothing moves, though the timer runs")
            f.scroller.update(395, 400)
            tryVerify(() => f.contentX >= 28)
            f.scroller.stop()
            const x = f.contentX
            wait(60)
            compare(f.contentX, x)
        }

        function test_nestedReorderScrollsTheOuterViewAndResyncs_data() {
            return [ { tag: "outer can scroll", contentHeight: 1000, scrolls: true },
                     { tag: "outer content fits", contentHeight: 150, scrolls: false } ]
        }

        function test_nestedReorderScrollsTheOuterViewAndResyncs(data) {
            const outer = createTemporaryObject(nestedComponent, scene, { contentHeight: data.contentHeight })
            outer.auto.reorderStarted()
            verify(outer.auto.dragging)
            compare(outer.auto.outerFlickable !== null, data.scrolls)
            const bottom = outer.mapToItem(null, 150, 190)
            outer.auto.pointerMoved(bottom.x, bottom.y)
            wait(120)
            compare(outer.contentY > 0, data.scrolls)
            compare(outer.resyncs > 0, data.scrolls)
            outer.auto.reorderEnded()
            const y = outer.contentY
            wait(60)
            compare(outer.contentY, y, "stops with the reorder")
            verify(!outer.auto.dragging)
        }

        function test_wheelScrollsWhereAMouseDragDoesNot() {
            const outer = createTemporaryObject(nestedComponent, scene)
            mouseDrag(outer, 150, 150, 0, -100)
            compare(outer.contentY, 0)
            mouseWheel(outer, 150, 100, 0, -120)
            verify(outer.contentY > 0)
        }

        // A sideways swipe or tilted wheel scrolls sideways, a diagonal swipe both ways once.
        function test_wheelDirections_data() {
            return [
                { tag: "sideways", dx: -120, dy: 0, x: 50, y: 0 },
                { tag: "down", dx: 0, dy: -120, x: 0, y: 50 },
                { tag: "diagonal", dx: -120, dy: -120, x: 50, y: 50 },
            ]
        }
        function test_wheelDirections(data) {
            const view = createTemporaryObject(wideComponent, scene)
            mouseWheel(view, 150, 100, data.dx, data.dy)
            compare(view.contentX, data.x)
            compare(view.contentY, data.y)
        }

        // A sideways strip inside a vertical view: the plain wheel scrolls the view, a sideways swipe the strip.
        function test_wheelOverASidewaysStripScrollsTheViewAroundIt() {
            const outer = createTemporaryObject(stripInViewComponent, scene)
            mouseWheel(outer, 150, 100, 0, -120)
            compare(outer.contentY, 50)
            compare(outer.strip.contentX, 0)
            mouseWheel(outer, 150, 100, -120, 0)
            compare(outer.strip.contentX, 50)
            compare(outer.contentY, 50)
        }

        function test_confettiLetsClicksThroughAndRemovesItself() {
            const under = createTemporaryObject(underComponent, scene)
            const first = Confetti.show(under)
            const second = Confetti.show(under, Qt.point(2, -1))
            verify(first !== null && second !== null)
            compare(second.origin, Qt.point(1, 0))
            compare(first.origin, Qt.point(0.5, 0.5))
            compare(first.particleCount, 30)
            mouseClick(under, 300, 200)
            mouseClick(under, 10, 10)
            compare(under.clicks, 2)
            const overlay = ViewUtils.overlayFor(under)
            const bursts = () => {
                let n = 0
                for (let i = 0; i < overlay.children.length; ++i)
                    n += overlay.children[i].objectName === "confettiBurst" ? 1 : 0
                return n
            }
            compare(bursts(), 2)
            tryVerify(() => bursts() === 0, 3000)
        }
    }
}
