import QtQuick
import Quelta.Theme
import Quelta.Shared

// How many activities and pages carry a tag: two cells of equal width around a divider.
Rectangle {
    id: root

    property int activityCount: 0
    property int pageCount: 0
    property bool wide: true
    property color activityColor: Theme.colors.taskAccent
    property color pageColor: Theme.colors.info
    readonly property real iconSize: root.wide ? 14 : 16
    readonly property real cellWidth: Math.max(activityCell.implicitWidth, pageCell.implicitWidth)

    objectName: "tagCountPill"
    implicitWidth: row.implicitWidth + 20
    implicitHeight: row.implicitHeight + 8
    radius: height / 2
    color: Theme.faded(Theme.colors.border, Theme.Tint)

    component Cell: Row {
        property string iconName
        property int count
        property color tint
        spacing: 6
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: parent.iconName
            size: root.iconSize
            fill: 1
            color: parent.tint
        }
        TabularNumber {
            anchors.verticalCenter: parent.verticalCenter
            value: parent.count
            color: parent.tint
        }
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8
        Item {
            width: root.cellWidth
            height: activityCell.implicitHeight
            Cell {
                id: activityCell
                objectName: "activityCell"
                anchors.centerIn: parent
                iconName: "alarm"
                count: root.activityCount
                tint: root.activityColor
            }
        }
        Rectangle {
            width: 1
            height: root.iconSize
            anchors.verticalCenter: parent.verticalCenter
            color: Theme.colors.border
        }
        Item {
            width: root.cellWidth
            height: pageCell.implicitHeight
            Cell {
                id: pageCell
                objectName: "pageCell"
                anchors.centerIn: parent
                iconName: "school"
                count: root.pageCount
                tint: root.pageColor
            }
        }
    }
}
