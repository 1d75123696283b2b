import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Activities

// The mobile mode picker: one round button with the current mode's icon; a tap opens a column of round
// buttons for the other three modes under it. It reports the choice and changes nothing itself.
Item {
    id: picker

    // "timeline" or "list".
    property string viewMode: "timeline"
    // "timeline", "days" or "calendar".
    property string displayMode: "timeline"
    // The user's order as stored; cleaned here.
    property var modeOrder: []
    property real size: 38
    property bool glass: false
    readonly property var keys: ActivityControls.collapsedKeys(picker.viewMode, picker.displayMode, picker.modeOrder)
    readonly property alias overlay: overlay
    readonly property bool menuOpen: overlay.visible && overlay.phase === "open"

    signal selectList()
    signal selectDisplayMode(string mode)

    function open() {
        picker.place()
        overlay.show()
    }

    function close() {
        overlay.dismiss(null)
    }

    function place() {
        const layer = overlay.parent
        if (!layer || !picker.Window.window)
            return
        const bottom = picker.mapToItem(layer, picker.width / 2, picker.height)
        menu.x = bottom.x - menu.width / 2
        menu.y = bottom.y + 8
    }

    function run(entry) {
        if (entry.tap === "list")
            picker.selectList()
        else
            picker.selectDisplayMode(entry.tap)
        picker.close()
    }

    objectName: "collapsedModePicker"
    width: picker.size
    height: picker.size

    component ModeCircle: Item {
        id: circle
        property string iconName
        property bool menuEntry: false
        signal tap()
        width: picker.size
        height: picker.size
        BoxShadow {
            visible: picker.glass
            anchors.fill: parent
            radius: width / 2
            color: Theme.colors.overlayShadow
            blur: 16
            offsetY: 4
        }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: picker.glass ? Theme.withAlpha(Theme.colors.surface, 0.82)
                 : (circle.menuEntry ? "transparent" : Theme.faded(Theme.colors.accent, Theme.Wash))
            border.width: picker.glass ? 1 : 0
            border.color: Theme.faded(Theme.colors.border, Theme.Soft)
        }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: Theme.colors.hoverFill
            visible: circleArea.containsMouse
        }
        Icon {
            anchors.centerIn: parent
            name: circle.iconName
            size: picker.glass ? 20 : 18
            color: circle.menuEntry && picker.glass ? Theme.colors.textPrimary : Theme.colors.accent
        }
        MouseArea {
            id: circleArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: circle.tap()
        }
        Accessible.role: Accessible.Button
        Accessible.name: circle.iconName
    }

    ModeCircle {
        objectName: "currentModeButton"
        iconName: picker.keys.currentIcon
        onTap: picker.open()
    }

    HeaderOverlay {
        id: overlay
        objectName: "modeMenuOverlay"
        control: picker
        duration: 180
        startScale: 0.85
        onOutsideTapped: picker.close()

        Item {
            id: menu
            objectName: "modeMenu"
            width: picker.size + (picker.glass ? 0 : 8)
            height: entries.implicitHeight + (picker.glass ? 0 : 8)
            opacity: overlay.progress
            transform: Scale {
                origin.x: menu.width / 2
                origin.y: 0
                xScale: overlay.growth
                yScale: overlay.growth
            }
            BoxShadow {
                visible: !picker.glass
                anchors.fill: parent
                radius: picker.size / 2 + 4
                color: Theme.colors.overlayShadow
                blur: 16
                offsetY: 4
            }
            Rectangle {
                visible: !picker.glass
                anchors.fill: parent
                radius: picker.size / 2 + 4
                color: Theme.colors.surface
                border.width: 1
                border.color: Theme.faded(Theme.colors.border, Theme.Soft)
            }
            MouseArea {
                anchors.fill: parent
                onClicked: {}
            }
            Column {
                id: entries
                x: picker.glass ? 0 : 4
                y: picker.glass ? 0 : 4
                spacing: picker.glass ? 8 : 6
                Repeater {
                    model: picker.keys.menu
                    ModeCircle {
                        required property var modelData
                        objectName: "modeMenu_" + modelData.key
                        menuEntry: true
                        iconName: modelData.icon
                        onTap: picker.run(modelData)
                    }
                }
            }
        }
    }
}
