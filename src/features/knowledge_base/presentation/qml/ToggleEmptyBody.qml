import QtQuick
import Quelta.Theme
import Quelta.Shared

// The line under an open toggle without children; a tap adds its first child.
Item {
    id: root

    property var colors: Theme.colors
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")

    signal tapped()

    implicitHeight: line.implicitHeight + 4

    StyledText {
        id: line
        objectName: "toggleEmptyLine"
        width: parent.width
        y: 2
        style: Theme.text.bodyMedium
        color: root.colors.textTertiary
        wrapMode: Text.Wrap
        text: root.russian ? "Пустой переключатель. Нажмите, чтобы добавить содержимое."
                           : "Empty toggle. Click to add content."
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.tapped()
    }
}
