import QtQuick
import Quelta.Theme
import Quelta.Shared

// The frame of bottom sheets on compact windows: top corners rounded, at most `maxHeightFactor` of the
// screen high, lifted above the on-screen keyboard, with the drag handle above the content.
Item {
    id: root

    property real maxHeightFactor: 0.92
    // Height of the on-screen keyboard, when shown.
    property real keyboardInset: Qt.inputMethod.visible ? Qt.inputMethod.keyboardRectangle.height : 0
    default property alias content: slot.data

    // Outside a window (not shown yet) nothing caps the height.
    readonly property real screenHeight: root.Window.window ? root.Window.window.height : Number.POSITIVE_INFINITY
    implicitHeight: Math.min(slot.y + slot.implicitHeight, root.screenHeight * root.maxHeightFactor)
                    + root.keyboardInset

    Item {
        id: sheet
        objectName: "sheet"
        width: root.width
        height: root.height - root.keyboardInset
        clip: true
        Rectangle {
            // Rounded top corners only: the bottom radius falls below the sheet and is clipped.
            width: parent.width
            height: parent.height + 20
            radius: 20
            color: Theme.colors.background
        }
        Column {
            id: column
            width: parent.width
            Item { width: 1; height: 8 }
            BottomSheetHandle { id: handle; anchors.horizontalCenter: parent.horizontalCenter }
            Item { width: 1; height: 8 }
            Item {
                id: slot
                width: column.width
                objectName: "sheetContentSlot"
                // The content asks through its implicit height and gets whatever height is left.
                implicitHeight: slot.children.length > 0 ? slot.children[0].implicitHeight : 0
                height: Math.max(0, sheet.height - slot.y)
            }
        }
    }
}
