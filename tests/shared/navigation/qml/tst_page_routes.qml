import QtQuick
import QtTest
import Quelta.Theme
import Quelta.Shared
import Quelta.Navigation

Item {
    id: scene
    width: 1000
    height: 700

    property var results: []
    function record(value) { scene.results = scene.results.concat([value]) }

    Item {
        id: area
        anchors.fill: parent
        FadeScaleStackView {
            id: stack
            anchors.fill: parent
            initialItem: Rectangle { color: "white" }
        }
    }

    Component {
        id: page
        Rectangle {
            property var route
            property alias text: field.text
            color: "lightgray"
            TextInput { id: field; objectName: "field"; width: 100; height: 20 }
        }
    }

    Component {
        id: dialogBody
        Rectangle { implicitWidth: 200; implicitHeight: 100; color: "white" }
    }

    Component {
        id: removalColumn
        AnimatedRemovalColumn {
            width: 200
            delegate: Rectangle {
                property var rowValue
                property string note
                width: 200
                height: 30
            }
        }
    }

    TestCase {
        name: "AnimatedRemovalColumn"
        when: windowShown

        function rowView(column, key) {
            for (let i = 0; i < column.children.length; ++i) {
                if (column.children[i].key === key)
                    return column.children[i].children[0].item
            }
            return null
        }

        function test_removedRowCollapsesInPlace() {
            const column = createTemporaryObject(removalColumn, scene)
            column.rows = [{ key: "a" }, { key: "b" }, { key: "c" }]
            tryCompare(column, "height", 90)
            const rowC = rowView(column, "c")
            rowC.note = "kept"
            column.rows = [{ key: "a" }, { key: "c" }]
            compare(column.model.collapsingCount, 1)
            wait(140)
            verify(column.height > 60 && column.height < 90, column.height)
            tryCompare(column, "height", 60, 1000)
            compare(column.model.keys(), ["a", "c"])
            // The live row is the same view, with its state.
            compare(rowView(column, "c"), rowC)
            compare(rowC.note, "kept")
            // Three at once: no animation.
            column.rows = [{ key: "x" }]
            compare(column.model.collapsingCount, 0)
            tryCompare(column, "height", 30)
        }
    }

    TestCase {
        name: "PageRoutes"
        when: windowShown

        function init() {
            scene.results = []
        }

        function openRoute(properties) {
            const route = createTemporaryObject(Qt.createComponent("qrc:/qt/qml/Quelta/Navigation/qml/DesktopPageRoute.qml"),
                                               area, Object.assign({ page: page, resultHandler: scene.record },
                                                                   properties))
            route.open()
            tryCompare(route, "opened", true)
            return route
        }

        function panelOf(route) {
            return findChild(route.contentItem, "desktopPagePanel")
        }

        function test_escapeCollapsesThenCloses() {
            const route = PageRoutes.showPageOverlay(area, stack, page, scene.record)
            tryCompare(route, "opened", true)
            const panel = panelOf(route)
            compare(panel.width, 840)
            compare(panel.height, 700 * 0.82)
            route.scope.toggle()
            verify(route.expanded)
            compare(panel.width, 1000)
            compare(panel.height, 700)
            keyClick(Qt.Key_Escape)
            verify(!route.expanded)
            compare(scene.results.length, 0)
            keyClick(Qt.Key_Escape)
            tryVerify(() => scene.results.length === 1)
            compare(scene.results[0], undefined)
        }

        function test_clickOnBarrierClosesOnlyWhenCollapsed() {
            const route = openRoute({ canExpand: true })
            route.toggleExpanded()
            // The same point is backdrop when collapsed and panel when expanded.
            mouseClick(scene, 40, 350)
            wait(200)
            compare(scene.results.length, 0)
            route.toggleExpanded()
            mouseClick(scene, 500, 300)
            wait(50)
            compare(scene.results.length, 0)
            mouseClick(scene, 40, 350)
            tryVerify(() => scene.results.length === 1)
        }

        function test_barrierBlocksViewsBelow() {
            let taps = 0
            const below = createTemporaryQmlObject("import QtQuick; MouseArea { width: 60; height: 60 }", scene)
            below.clicked.connect(() => taps++)
            const route = openRoute({})
            mouseClick(scene, 30, 30)
            tryVerify(() => scene.results.length === 1)
            compare(taps, 0)
        }

        // A menu the page opens can reach past the panel over the backdrop; a tap on its option there is
        // the menu's alone: the option is chosen and the route stays open.
        function test_tapOnAMenuPastThePanelKeepsTheRoute() {
            const route = openRoute({})
            const panel = panelOf(route)
            const panelBottom = panel.mapToItem(null, 0, panel.height).y
            const chosen = []
            const menu = AnchoredPopups.showAnchoredMenu(route.pageItem, panel.mapToItem(null, 20, panel.height - 10),
                                                         [{ value: "a", label: "Option" }], value => chosen.push(value))
            tryCompare(menu, "opened", true)
            const option = Qt.point(menu.x + 40, menu.y + 6 + 18)
            verify(option.y > panelBottom, "the option at " + option.y + ", the panel down to " + panelBottom)
            mouseClick(scene, option.x, option.y)
            tryVerify(() => chosen.length === 1)
            compare(chosen[0], "a")
            wait(200)
            compare(scene.results.length, 0)
            verify(route.visible)
            keyClick(Qt.Key_Escape)
            tryVerify(() => scene.results.length === 1)
        }

        function test_routeWithoutExpandHasNoToggle() {
            const route = openRoute({ maxWidth: 1060 })
            compare(route.scope.toggle, null)
            compare(PageRoutes.scopeOf(route.pageItem), route.scope)
            // 1060 + 48 px of margins does not fit in 1000.
            compare(panelOf(route).width, 1000 - 48)
            keyClick(Qt.Key_Escape)
            tryVerify(() => scene.results.length === 1)
        }

        function test_expandKeepsThePage() {
            const route = openRoute({ canExpand: true })
            const item = route.pageItem
            item.text = "draft"
            route.scope.toggle()
            compare(route.pageItem, item)
            compare(item.text, "draft")
            compare(item.width, 1000)
            route.finish("done")
            tryCompare(scene, "results", ["done"])
        }

        function test_compactWindowPushesMobilePage() {
            const window = scene.Window.window
            const oldWidth = window.width
            window.width = 400
            const pushed = PageRoutes.showPageOverlay(area, stack, page)
            compare(stack.depth, 2)
            compare(PageRoutes.scopeOf(pushed), null)
            // Grows from 88% with an overshoot, then settles.
            verify(pushed.scale < 1)
            tryVerify(() => pushed.scale > 1.0, 380)
            tryCompare(stack, "busy", false, 1000)
            compare(pushed.scale, 1)
            compare(pushed.opacity, 1)
            stack.pop()
            tryVerify(() => stack.busy)
            wait(150)
            verify(stack.busy)
            tryCompare(stack, "busy", false, 1000)
            compare(stack.depth, 1)
            window.width = oldWidth
        }

        function test_fadeScaleDialogClosesOnBarrierTap() {
            const dialog = PageRoutes.showFadeScaleDialog(scene, dialogBody, scene.record)
            tryCompare(dialog, "opened", true)
            compare(dialog.bodyItem.width, 200)
            mouseClick(scene, 20, 20)
            tryVerify(() => scene.results.length === 1)
            compare(scene.results[0], undefined)
        }

        function test_viewSwitchScaleReplaysOnChangeOnly() {
            const view = createTemporaryQmlObject(
                "import Quelta.Navigation; ViewSwitchScale { width: 50; height: 50; value: ({ mode: 1 }) }", scene)
            compare(view.pop, 1)
            view.value = { mode: 1 }
            compare(view.pop, 1)
            view.value = { mode: 2 }
            verify(view.pop < 1)
            tryCompare(view, "pop", 1, 1000)
        }
    }
}
