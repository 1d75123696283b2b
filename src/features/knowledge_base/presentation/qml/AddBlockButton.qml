import QtQuick

// The plus in front of a block: adds an empty paragraph below it. Hidden, it keeps its place and takes
// no press.
Item {
    id: root

    property bool shown: false
    property real topPadding: 3
    property real boxHeight: 21
    property var pressAction: null

    width: 21
    height: root.topPadding + root.boxHeight

    ChromeIconButton {
        objectName: "addBlockButton"
        y: root.topPadding
        width: 20
        height: root.boxHeight
        icon: "add"
        iconSize: 20
        enabled: root.shown
        opacity: root.shown ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 150 } }
        tapAction: root.pressAction
    }
}
