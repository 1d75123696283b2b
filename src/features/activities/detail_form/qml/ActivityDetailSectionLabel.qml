import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.ActivityDetail

// The title of a section or group of the form: as written on wide windows, in capitals on narrow ones,
// with an optional action at the end of its row.
Item {
    id: root

    property string title
    // An optional item drawn at the row's end.
    property Item action: null
    readonly property bool wide: root.Window.window ? ViewUtils.isDesktopOverlay(root.Window.window.width) : false

    implicitWidth: label.implicitWidth + 4
    implicitHeight: Math.max(label.implicitHeight, root.action ? root.action.implicitHeight : 0) + 8

    onActionChanged: {
        if (root.action) {
            root.action.parent = actionSlot
            root.action.anchors.right = actionSlot.right
            root.action.anchors.verticalCenter = actionSlot.verticalCenter
        }
    }

    StyledText {
        id: label
        objectName: "sectionLabelText"
        lineHeight: 1
        x: root.action ? (root.wide ? 2 : 4) : 2
        width: root.width - x - (root.action ? root.action.width + 8 : 0)
        anchors.verticalCenter: actionSlot.verticalCenter
        style: root.wide ? Theme.text.labelMedium : Theme.text.labelSmall
        font.letterSpacing: root.wide ? 0.2 : 0.8
        color: Theme.colors.textTertiary
        elide: Text.ElideRight
        text: ActivityDetailFields.sectionLabelText(root.title, root.wide)
    }
    Item {
        id: actionSlot
        width: root.width
        height: root.height - 8
    }
}
