import QtQuick
import Quelta.Theme
import Quelta.Database

// One option as a chip; a tap opens the options editor in single choice.
Item {
    id: root

    property dbColumn column
    property dbCellValue value
    readonly property var selectedOption: root.column.optionById(root.value.optionId())
    signal optionChanged(dbColumn column, dbCellValue value)

    implicitHeight: Math.max(20, chip.implicitHeight)
    implicitWidth: 120

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: tap.pressed ? Theme.colors.pressedHighlight : "transparent"
    }
    DbOptionChip {
        id: chip
        objectName: "chip"
        visible: root.selectedOption.id !== undefined
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, root.width)
        label: root.selectedOption.label || ""
        colorIndex: root.selectedOption.colorIndex || 0
    }
    MouseArea {
        id: tap
        anchors.fill: parent
        onClicked: {
            const current = root.selectedOption.id !== undefined ? [root.selectedOption.id] : []
            DbDialogs.showOptionsEditor(root, root.column, false, current, (column, selected) => {
                root.optionChanged(column, DbRules.optionValue(selected.length > 0 ? selected[0] : ""))
            })
        }
    }
}
