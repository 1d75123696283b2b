import QtQuick

// The pill beside the desktop bottom bar.
ActionsPill {
    barHeight: 54
    radius: 28
    actionWidth: 50
    iconSize: 26
    dividerLength: 24
    outerSpacing: 6
}
