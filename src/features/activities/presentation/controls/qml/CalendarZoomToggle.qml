import QtQuick
import Quelta.Theme
import Quelta.Shared

// The desktop calendar's "Year" / "Month" switch; a tap reports its zoom, also when already selected.
Row {
    id: toggle

    // "month" or "year".
    property string zoom: "month"
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")
    signal changed(string zoom)

    objectName: "calendarZoomToggle"
    spacing: 0

    Repeater {
        model: [{ zoom: "year", label: toggle.russian ? "Год" : "Year" },
                { zoom: "month", label: toggle.russian ? "Месяц" : "Month" }]
        Item {
            id: segment
            required property var modelData
            readonly property bool selected: toggle.zoom === segment.modelData.zoom
            objectName: "zoom_" + segment.modelData.zoom
            width: text.implicitWidth + 24
            height: 32
            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: segment.selected ? Theme.colors.gridFill
                     : (area.containsMouse ? Theme.colors.hoverFill : "transparent")
                Behavior on color { ColorAnimation { duration: 150 } }
            }
            StyledText {
                id: text
                anchors.centerIn: parent
                style: Theme.text.bodySmall
                font.weight: segment.selected ? Font.DemiBold : Font.Medium
                color: segment.selected ? Theme.colors.textPrimary : Theme.colors.textSecondary
                Behavior on color { ColorAnimation { duration: 150 } }
                text: segment.modelData.label
            }
            MouseArea {
                id: area
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: toggle.changed(segment.modelData.zoom)
            }
            Accessible.role: Accessible.Button
            Accessible.name: segment.modelData.label
        }
    }
}
