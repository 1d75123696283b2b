import QtQuick
import Quelta.Theme
import Quelta.Workspaces

// A window with a button-like anchor in its top-left corner, from which the switcher and the members panel
// open as the app opens them.
Rectangle {
    id: gallery
    objectName: "gallery"
    width: 1100
    height: 720
    color: Theme.colors.background

    property var screens: null
    property var shown: null

    function openSheet() {
        gallery.shown = WorkspaceRoutes.showWorkspaceSwitcher(gallery, gallery.screens)
    }
    function openPanel() {
        gallery.shown = WorkspaceRoutes.showWorkspaceSwitcher(gallery, gallery.screens, Qt.point(16, 44))
    }
    function openMembers(workspaceId) {
        gallery.shown = WorkspaceRoutes.showWorkspaceMembers(gallery, gallery.screens, workspaceId, Qt.point(16, 44))
    }
}
