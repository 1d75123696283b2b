import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Settings

// The settings screen for pictures: the dialog at a destination, or the list frame and a detail page.
Item {
    id: root

    // The window's size: the view follows the root item.
    width: 1280
    height: 860
    property var harness: null
    property var screen: null
    property var dialog: null
    property var page: null

    function findNamed(item, name) {
        if (!item)
            return null
        if (item.objectName === name)
            return item
        const kids = item.children || []
        for (let i = 0; i < kids.length; ++i) {
            const hit = root.findNamed(kids[i], name)
            if (hit)
                return hit
        }
        return null
    }

    function clear() {
        if (root.dialog)
            root.dialog.close()
        root.dialog = null
        if (root.page)
            root.page.destroy()
        root.page = null
    }

    // frame "dialog" with a destination, or "list" with a destination (-1: the list itself).
    function show(frame, destination, harness) {
        root.clear()
        if (!root.screen)
            root.screen = harness.makeScreen(root)
        if (frame === "dialog") {
            root.dialog = SettingsRoutes.openSettings(root, root.width, () => {}, { screen: root.screen })
            root.selectWhenReady(destination)
            return root.dialog
        }
        root.page = pageComponent.createObject(root, { screen: root.screen })
        if (destination >= 0) {
            const shell = root.findNamed(root.page, "mobileShell")
            Qt.callLater(() => shell.openDestination(destination))
        }
        return root.page
    }

    // Opens the choice of the row named `row` on the page shown (a sheet on the list frame).
    function openChoice(row) {
        const item = root.findNamed(root.page, row)
        if (item)
            item.tapAction()
        return item !== null
    }

    // The shell is made once the dialog has its screen; choose the destination then.
    function selectWhenReady(destination) {
        const shell = root.findNamed(root.dialog.contentItem, "desktopShell")
        if (shell)
            shell.selected = destination
        else
            Qt.callLater(() => root.selectWhenReady(destination))
    }

    Rectangle { anchors.fill: parent; color: Theme.colors.background }

    Component {
        id: pageComponent
        SettingsPage { anchors.fill: parent }
    }
}
