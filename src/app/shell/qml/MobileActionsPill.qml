import QtQuick

// The pill beside the floating bar of compact windows.
ActionsPill {
    barHeight: 62
    radius: 32
    actionWidth: 54
    iconSize: 28
    dividerLength: 28
    outerSpacing: 0
}
