import QtQuick
import QtTest
import Quelta.Theme
import Quelta.Shared
import Quelta.Navigation

Item {
    id: scene
    width: 800
    height: 600

    property var results: []
    function record(value) { scene.results = scene.results.concat([value]) }

    Component {
        id: panelContent
        Item {
            property var panel
            implicitWidth: 400
            implicitHeight: 120
            Rectangle {
                objectName: "panelButton"
                width: 80
                height: 40
                color: "gray"
                TapHandler { onTapped: panel.finish("picked") }
            }
        }
    }

    TestCase {
        name: "AnchoredPopups"
        when: windowShown

        readonly property var entries: [
            { value: "a", label: "Rename", icon: "edit" },
            { divider: true },
            { value: "b", label: "Pin", selected: true },
            { value: "c", label: "Delete", destructive: true }
        ]

        function init() {
            scene.results = []
            ViewUtils.uiScale = 1
        }

        function frameOf(popup) {
            return findChild(popup.contentItem, "anchoredFrame")
        }

        function opened(popup) {
            tryCompare(popup, "opened", true)
            return popup
        }

        function test_tapOnOptionGivesItsValue() {
            const menu = opened(AnchoredPopups.showAnchoredMenu(scene, Qt.point(100, 100), entries, scene.record))
            const frame = frameOf(menu)
            verify(frame.width >= 170 && frame.width <= 250, frame.width)
            // The first row starts below the 6 px padding of the list.
            mouseClick(scene, 100 + 40, 100 + 6 + 5)
            tryCompare(scene, "results", ["a"])
        }

        function test_dismissGivesNothing_data() {
            return [
                { tag: "escape", escape: true, x: 0, y: 0 },
                { tag: "click outside", escape: false, x: 600, y: 500 }
            ]
        }
        function test_dismissGivesNothing(data) {
            const menu = opened(AnchoredPopups.showAnchoredMenu(scene, Qt.point(100, 100), entries, scene.record))
            if (data.escape)
                keyClick(Qt.Key_Escape)
            else
                mouseClick(scene, data.x, data.y)
            tryVerify(() => scene.results.length === 1)
            compare(scene.results[0], undefined)
            wait(50)
            compare(scene.results.length, 1)
        }

        function test_menuNearRightEdgeOpensLeftOfAnchor() {
            const menu = opened(AnchoredPopups.showAnchoredMenu(scene, Qt.point(780, 590), entries, scene.record))
            tryCompare(menu, "growth", 1)
            compare(menu.x + menu.width, 780)
            compare(menu.y + menu.height, 592)
            // Grows from its bottom-right corner, where the anchor is.
            verify(menu.origin.x > 0.9 && menu.origin.y > 0.9)
            keyClick(Qt.Key_Escape)
            tryVerify(() => scene.results.length === 1)
        }

        function test_panelClosesWithContentResult() {
            const panel = opened(AnchoredPopups.showAnchoredPanel(panelContent, scene, Qt.point(50, 50),
                                                                  undefined, undefined, scene.record))
            compare(frameOf(panel).width, 300)
            mouseClick(scene, 50 + 20, 50 + 20)
            tryCompare(scene, "results", ["picked"])
        }

        function test_panelAtInterfaceScaleKeepsScaledMargins() {
            ViewUtils.uiScale = 1.25
            const panel = opened(AnchoredPopups.showAnchoredPanel(panelContent, scene, Qt.point(790, 590),
                                                                  360, 360, scene.record))
            tryCompare(panel, "growth", 1)
            compare(frameOf(panel).width, 360)
            compare(panel.width, 450)
            // Right of the anchor would cross the edge: it opens to the left; pushed up 8 scaled px.
            compare(panel.x + panel.width, 790)
            compare(panel.y + panel.height, 600 - 8 * 1.25)
            keyClick(Qt.Key_Escape)
            tryVerify(() => scene.results.length === 1)
        }
    }
}
