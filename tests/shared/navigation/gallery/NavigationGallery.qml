import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Navigation

// The bars, an open desktop page overlay and an open anchored menu, for the screenshot test.
Rectangle {
    id: gallery
    width: 1100
    height: 720
    color: Theme.colors.background

    property var menu: null

    function openMenu() {
        gallery.menu = AnchoredPopups.showAnchoredMenu(gallery, Qt.point(anchorDot.x + 4, anchorDot.y + 4), [
            { value: 1, label: "Rename", icon: "edit" },
            { value: 2, label: "Pin to top", selected: true },
            { divider: true },
            { value: 3, label: "Delete", destructive: true }
        ], null)
    }

    function closeMenu() {
        if (gallery.menu)
            gallery.menu.close()
    }

    readonly property var sections: [
        { icon: "alarm", label: "Activities", filled: true },
        { icon: "school", label: "Knowledge Base", filled: false },
        { icon: "stacks", label: "Tags", filled: true }
    ]

    SideNavBar {
        objectName: "wideSide"
        height: 420
        items: gallery.sections
        wide: true
        selectedIndex: 0
    }
    SideNavBar {
        x: 180
        height: 420
        items: gallery.sections
        wide: false
        selectedIndex: 1
    }
    FloatingNavBar {
        x: 280
        y: 40
        items: gallery.sections
        selectedIndex: 0
    }
    DesktopBottomNavBar {
        x: 280
        y: 140
        items: gallery.sections
        selectedIndex: 2
        accent: Theme.colors.tagAccent
    }

    // A page over a dimmed backdrop, as the desktop page route shows it.
    Item {
        x: 560
        y: 20
        width: 520
        height: 400
        Rectangle { anchors.fill: parent; color: Theme.colors.surface }
        Rectangle { anchors.fill: parent; color: Qt.rgba(0, 0, 0, 0x73 / 255) }
        DesktopPageOverlay {
            anchors.fill: parent
            maxWidth: 400
            Column {
                x: 20
                y: 20
                spacing: 8
                StyledText { text: "Knowledge page"; style: Theme.text.titleLarge }
                StyledText { text: "Shown over the tab as a panel."; style: Theme.text.bodyMedium }
            }
        }
    }

    Rectangle {
        id: anchorDot
        objectName: "menuAnchor"
        x: 300
        y: 460
        width: 8
        height: 8
        radius: 4
        color: Theme.colors.accent
    }
}
