import QtQuick
import Quelta.Theme
import Quelta.Shared

// The flag of a language choice, drawn rather than taken from an emoji font, which many desktops lack:
// "🇷🇺" and "🇬🇧" as their flags, anything else as the globe.
Item {
    id: flag

    property string flag: ""
    property real size: 20

    implicitWidth: flag.size * 1.4
    implicitHeight: flag.size

    readonly property bool russian: flag.flag === "🇷🇺"
    readonly property bool british: flag.flag === "🇬🇧"

    Item {
        id: frame
        visible: flag.russian || flag.british
        anchors.centerIn: parent
        width: flag.size * 1.4
        height: flag.size * 0.95
        clip: true

        Column {
            visible: flag.russian
            anchors.fill: parent
            Rectangle { width: frame.width; height: frame.height / 3; color: "#FFFFFF" }
            Rectangle { width: frame.width; height: frame.height / 3; color: "#0039A6" }
            Rectangle { width: frame.width; height: frame.height / 3; color: "#D52B1E" }
        }

        Canvas {
            visible: flag.british
            anchors.fill: parent
            onPaint: {
                const ctx = getContext("2d")
                const w = width
                const h = height
                ctx.fillStyle = "#012169"
                ctx.fillRect(0, 0, w, h)
                ctx.lineCap = "butt"
                ctx.strokeStyle = "#FFFFFF"
                ctx.lineWidth = h / 5
                ctx.beginPath(); ctx.moveTo(0, 0); ctx.lineTo(w, h); ctx.moveTo(w, 0); ctx.lineTo(0, h); ctx.stroke()
                ctx.strokeStyle = "#C8102E"
                ctx.lineWidth = h / 12
                ctx.beginPath(); ctx.moveTo(0, 0); ctx.lineTo(w, h); ctx.moveTo(w, 0); ctx.lineTo(0, h); ctx.stroke()
                ctx.fillStyle = "#FFFFFF"
                ctx.fillRect(w / 2 - h / 6, 0, h / 3, h)
                ctx.fillRect(0, h / 3, w, h / 3)
                ctx.fillStyle = "#C8102E"
                ctx.fillRect(w / 2 - h / 10, 0, h / 5, h)
                ctx.fillRect(0, h / 2 - h / 10, w, h / 5)
            }
        }

        Rectangle {
            anchors.fill: parent
            color: "transparent"
            border.width: 1
            border.color: Theme.faded(Theme.colors.border, Theme.Soft)
        }
    }

    Icon {
        visible: !frame.visible
        anchors.centerIn: parent
        name: "language"
        size: flag.size
        color: Theme.colors.textSecondary
    }
}
