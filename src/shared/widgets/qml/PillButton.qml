import QtQuick
import Quelta.Theme
import Quelta.Shared

// A fully rounded text button of the page headers ("Done").
Item {
    id: root

    property string label
    property var tapAction: null
    property real horizontalPadding: 16
    property var textStyle: undefined

    implicitHeight: 36
    implicitWidth: text.implicitWidth + 2 * root.horizontalPadding

    Rectangle {
        anchors.fill: parent
        radius: Math.min(999, height / 2)
        color: Theme.colors.navBarBackground
        border.width: 1
        border.color: Theme.colors.navBarBorder
    }

    StyledText {
        id: text
        anchors.fill: parent
        anchors.leftMargin: root.horizontalPadding
        anchors.rightMargin: root.horizontalPadding
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        maximumLineCount: 1
        text: root.label
        style: root.textStyle !== undefined ? root.textStyle : Theme.text.titleMedium
        font.weight: root.textStyle !== undefined ? root.textStyle.weight : 700
        color: root.textStyle !== undefined ? root.textStyle.color : Theme.colors.textPrimary
    }

    MouseArea {
        anchors.fill: parent
        onClicked: {
            if (root.tapAction)
                root.tapAction()
        }
    }
    Accessible.role: Accessible.Button
    Accessible.name: root.label
}
