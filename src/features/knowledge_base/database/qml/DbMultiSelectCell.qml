import QtQuick
import Quelta.Theme
import Quelta.Database

// Chips of the chosen options that exist, wrapped; ids without an option stay hidden but kept.
Item {
    id: root

    property dbColumn column
    property dbCellValue value
    readonly property var chosen: root.value.optionIds()
    signal optionChanged(dbColumn column, dbCellValue value)

    implicitHeight: Math.max(20, flow.implicitHeight)
    implicitWidth: 160

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: tap.pressed ? Theme.colors.pressedHighlight : "transparent"
    }
    Flow {
        id: flow
        width: root.width
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        Repeater {
            model: root.chosen
            DbOptionChip {
                required property string modelData
                readonly property var option: root.column.optionById(modelData)
                objectName: "chip_" + (option.label || "")
                visible: option.id !== undefined
                width: visible ? Math.min(implicitWidth, root.width) : 0
                height: visible ? implicitHeight : 0
                label: option.label || ""
                colorIndex: option.colorIndex || 0
            }
        }
    }
    MouseArea {
        id: tap
        anchors.fill: parent
        onClicked: DbDialogs.showOptionsEditor(root, root.column, true, root.chosen, (column, selected) => {
            root.optionChanged(column, DbRules.optionListValue(selected))
        })
    }
}
