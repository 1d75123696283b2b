import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.ActivityDetail

// The floating header of the narrow form: Done at the left, close at the right.
Item {
    id: root

    property var doneAction: null
    property var closeAction: null
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")

    objectName: "mobileHeader"
    implicitHeight: 44

    PillButton {
        objectName: "headerDone"
        height: 44
        label: root.russian ? "Готово" : "Done"
        tapAction: () => { if (root.doneAction) root.doneAction() }
    }
    CircleIconButton {
        objectName: "headerClose"
        anchors.right: parent.right
        size: 44
        iconName: "close"
        iconSize: 20
        tapAction: () => { if (root.closeAction) root.closeAction() }
    }
}
