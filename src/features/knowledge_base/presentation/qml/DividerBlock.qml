import QtQuick
import Quelta.Shared
import Quelta.KnowledgeEditor

// A divider: one physical pixel across half a paragraph line; a tap selects a top-level one.
Item {
    id: root

    property bool compact: false
    property var tapAction: null

    implicitHeight: EditorLook.dividerHeight(root.compact)

    HairlineDivider {
        width: parent.width
        height: 1
        anchors.verticalCenter: parent.verticalCenter
        snap: true
    }
    MouseArea {
        anchors.fill: parent
        onClicked: {
            if (root.tapAction)
                root.tapAction()
        }
    }
}
