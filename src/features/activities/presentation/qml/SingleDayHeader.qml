import QtQuick

// The fixed space above the single-day views: 20 above the compact list, 32 above the day timeline.
Item {
    implicitHeight: 20
    height: implicitHeight
}
