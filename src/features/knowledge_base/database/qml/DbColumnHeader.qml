import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Database

// One property's header cell: the type's mark and the name; a tap opens the column menu, and the strip
// along the right edge drags the column's width, one step per movement.
Rectangle {
    id: root

    property var column: ({})
    property bool isTitleColumn: false
    property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property bool blankName: !root.column.name || root.column.name.trim().length === 0
    signal tapped()
    signal resized(real delta)
    signal resizeEnded()

    implicitHeight: Math.max(34, label.implicitHeight + 16)
    color: tapArea.pressed ? Theme.colors.pressedHighlight : tapArea.containsMouse ? Theme.colors.hoverFill : "transparent"

    MouseArea {
        id: tapArea
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.tapped()
    }
    Row {
        x: 8
        width: root.width - 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        DbText {
            visible: root.isTitleColumn
            anchors.verticalCenter: parent.verticalCenter
            style: DbRules.restyled(Theme.text.labelMedium, 700, Theme.colors.textTertiary)
            text: root.russian ? "Аа" : "Aa"
        }
        DbIcon {
            visible: !root.isTitleColumn
            anchors.verticalCenter: parent.verticalCenter
            name: DbRules.typeIcon(root.column.type || 0)
            size: 14
            color: Theme.colors.textTertiary
        }
        DbText {
            id: label
            objectName: "headerLabel"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 20
            elide: Text.ElideRight
            maximumLineCount: 1
            style: DbRules.restyled(Theme.text.labelLarge, 600,
                                    root.blankName ? Theme.colors.textTertiary : Theme.colors.textSecondary)
            text: root.blankName ? (root.russian ? "Свойство" : "Property") : root.column.name
        }
    }
    Item {
        id: strip
        objectName: "resizeStrip"
        anchors.right: parent.right
        width: 8
        height: parent.height
        property real lastX: 0
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.SizeHorCursor
            preventStealing: true
            onPressed: mouse => strip.lastX = mapToItem(null, mouse.x, 0).x
            onPositionChanged: mouse => {
                const x = mapToItem(null, mouse.x, 0).x
                const d = x - strip.lastX
                strip.lastX = x
                if (d !== 0)
                    root.resized(d)
            }
            onReleased: root.resizeEnded()
            onCanceled: root.resizeEnded()
        }
    }
}
