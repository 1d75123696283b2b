import QtQuick

// Dots of radius 1 along the horizontal middle, one every 7 px, counted from the left end or, with
// `fromRight`, from the right end. `centres` comes from the column's rules for the line's width.
Item {
    id: line

    property color color
    property bool fromRight: false
    property var centres: []

    implicitHeight: 2

    Repeater {
        model: line.centres
        Rectangle {
            required property var modelData
            x: modelData - 1
            y: line.height / 2 - 1
            width: 2
            height: 2
            radius: 1
            color: line.color
        }
    }
}
