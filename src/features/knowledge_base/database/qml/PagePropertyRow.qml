import QtQuick
import Quelta.Theme
import Quelta.Database

// One property of an opened page: the type's icon and the name (a tap opens the column menu), then the
// value's cell taking the rest of the line.
Item {
    id: root

    property dbColumn propertyColumn
    property dbCellValue propertyValue
    // The user's time format, for a date property.
    property string timeFormat: ""
    readonly property bool blankName: root.propertyColumn.name.length === 0
    readonly property DbCell cell: cell

    signal labelTapped()
    signal valueEdited(dbCellValue value)
    signal optionEdited(dbColumn column, dbCellValue value)

    implicitHeight: Math.max(34, cell.implicitHeight + 8)

    Item {
        id: labelArea
        width: 160
        height: root.height
        Rectangle {
            objectName: "propertyLabel"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(labelRow.implicitWidth + 12, labelArea.width)
            height: 28
            radius: 8
            color: labelTap.pressed ? Theme.colors.pressedHighlight
                                    : labelTap.containsMouse ? Theme.colors.hoverFill : "transparent"
            Row {
                id: labelRow
                x: 6
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                DbIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: DbRules.typeIcon(root.propertyColumn.type)
                    size: 16
                    color: Theme.colors.textSecondary
                }
                DbText {
                    objectName: "propertyName"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, labelArea.width - 34)
                    style: DbRules.restyled(Theme.text.bodyMedium, 400, Theme.colors.textSecondary)
                    text: root.propertyColumn.name
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
            MouseArea {
                id: labelTap
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: root.labelTapped()
            }
        }
    }
    DbCell {
        id: cell
        objectName: "propertyCell"
        x: labelArea.width + 6
        width: root.width - x
        anchors.verticalCenter: parent.verticalCenter
        column: root.propertyColumn
        value: root.propertyValue
        timeFormat: root.timeFormat
        onChanged: v => root.valueEdited(v)
        onOptionChanged: (c, v) => root.optionEdited(c, v)
    }
}
