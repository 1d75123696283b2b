import QtQuick
import Quelta.Activities

// The last year as a heat map of days, scrolled to its newest weeks.
Flickable {
    id: map

    property var colors: []

    visible: map.colors.length > 0
    height: map.colors.length > 0 ? 102 : 0
    contentWidth: canvas.width
    contentHeight: 102
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    contentX: Math.max(0, contentWidth - width)

    YearHeatmapCanvas {
        id: canvas
        objectName: "heatmapCanvas"
        colors: map.colors
        width: implicitWidth
        height: implicitHeight
        layer.enabled: true
    }
}
