import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Database

// Checked only for true; unchecking removes the value rather than storing false.
Item {
    id: root

    property dbCellValue value
    readonly property bool checked: root.value.isTrue()
    signal changed(dbCellValue value)

    implicitWidth: 24
    implicitHeight: 24

    DbIcon {
        objectName: "checkIcon"
        anchors.verticalCenter: parent.verticalCenter
        name: root.checked ? "check_box" : "check_box_outline_blank"
        size: 20
        color: root.checked ? Theme.colors.accent : Theme.colors.textTertiary
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.changed(root.checked ? DbRules.nullValue() : DbRules.trueValue())
    }
}
