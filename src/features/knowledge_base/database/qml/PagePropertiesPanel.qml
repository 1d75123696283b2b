import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Database

// The properties of an opened record or template page, between its title and its blocks: one line per
// property but the title, "Add a property", and a divider. Empty (no height) while the context has no
// record.
Item {
    id: root

    // The page's database context; none shows nothing.
    property QtObject context: null
    property bool russian: Qt.uiLanguage.startsWith("ru")
    // The user's time format, for the date properties.
    property string timeFormat: ""
    readonly property DbPagePropertiesModel properties: propertiesModel

    objectName: "pagePropertiesPanel"
    implicitHeight: propertiesModel.hasRow ? lines.implicitHeight : 0
    visible: propertiesModel.hasRow

    DbPagePropertiesModel {
        id: propertiesModel
        context: root.context
    }

    function openColumnMenu(column) {
        const id = column.id
        DbDialogs.showColumnMenu(root, column, false, next => propertiesModel.updateColumn(next),
                                 () => propertiesModel.deleteColumn(id))
    }

    Column {
        id: lines
        width: root.width

        Repeater {
            model: propertiesModel
            delegate: PagePropertyRow {
                required property var column
                required property var value
                required property string columnId
                objectName: "property_" + columnId
                width: lines.width
                propertyColumn: column
                propertyValue: value
                timeFormat: root.timeFormat
                onLabelTapped: root.openColumnMenu(propertiesModel.columnById(columnId))
                onValueEdited: v => propertiesModel.setValue(columnId, v)
                onOptionEdited: (c, v) => propertiesModel.setOptionValue(c, v)
            }
        }

        Item {
            width: lines.width
            height: 34
            Rectangle {
                id: addLine
                objectName: "addPropertyLine"
                anchors.verticalCenter: parent.verticalCenter
                width: addRow.implicitWidth + 12
                height: 28
                radius: 8
                color: addArea.pressed ? Theme.colors.pressedHighlight
                                       : addArea.containsMouse ? Theme.colors.hoverFill : "transparent"
                Row {
                    id: addRow
                    x: 6
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6
                    DbIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "add"
                        size: 16
                        color: Theme.colors.textTertiary
                    }
                    DbText {
                        anchors.verticalCenter: parent.verticalCenter
                        style: DbRules.restyled(Theme.text.bodyMedium, 400, Theme.colors.textTertiary)
                        text: root.russian ? "Добавить свойство" : "Add a property"
                    }
                }
                MouseArea {
                    id: addArea
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: {
                        const added = propertiesModel.addColumn()
                        if (added.valid)
                            root.openColumnMenu(added)
                    }
                }
            }
        }

        Item {
            width: lines.width
            height: 20
            HairlineDivider {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
            }
        }
    }
}
