import QtQuick
import Quelta.Theme
import Quelta.Shared

// A grey glyph that takes taps over its whole box, without ink or a pressed look: the editor's row
// chrome and the inline database's row handles.
Item {
    id: root

    property string icon
    property real iconSize: 20
    property var tapAction: null

    implicitWidth: root.iconSize
    implicitHeight: root.iconSize

    Icon {
        anchors.centerIn: parent
        name: root.icon
        iconStyle: Icons.Round
        size: root.iconSize
        color: "#9E9E9E"
    }
    TapHandler {
        onTapped: {
            if (root.tapAction)
                root.tapAction()
        }
    }
}
