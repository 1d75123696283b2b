pragma ComponentBehavior: Bound
import QtQuick
import Quelta.Theme
import Quelta.Timeline

// The day labels above the time axis. It lies over the viewport and makes labels only for the days in
// view, placed at their strip positions minus the horizontal offset.
Item {
    id: root

    property date anchorDay
    property date now
    property int daysBefore: 7
    property int daysAfter: 7
    property real contentX: 0
    property var highlightedDay: undefined
    property var colors: Theme.colors
    property color todayColor: Theme.colors.taskAccent
    // The app's language (Qt.uiLanguage), not the system's: the labels are in the language of the rest.
    property string localeName: Qt.uiLanguage.startsWith("ru") ? "ru_RU" : "en_US"
    // Keeps the date of the day under the left edge in view while no day starts inside the viewport.
    property bool pinned: false

    height: 20

    Repeater {
        model: Timeline.dayHeaders(root.anchorDay, root.now, root.daysBefore, root.daysAfter, root.contentX,
                                   root.width, root.highlightedDay, root.localeName, root.pinned)
        delegate: TimelineDayHeader {
            required property var modelData
            objectName: modelData.key
            x: modelData.x - root.contentX
            text: modelData.text
            today: modelData.today
            plate: modelData.plate
            colors: root.colors
            todayColor: root.todayColor
        }
    }
}
