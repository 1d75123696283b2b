import QtQuick
import Quelta.Theme

// One day label above the time axis: the boundary label of a day, or the plate in the middle of the
// highlighted day.
Text {
    id: root

    property bool today: false
    property bool plate: false
    property var colors: Theme.colors
    property color todayColor: Theme.colors.taskAccent

    width: 120
    height: 20
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    elide: Text.ElideRight
    font.family: Theme.text.bodySmall.family
    font.pixelSize: Theme.text.bodySmall.size
    font.weight: root.today || root.plate ? Font.Bold : Font.DemiBold
    color: root.today ? root.todayColor : (root.plate ? root.colors.textPrimary : root.colors.textSecondary)
}
