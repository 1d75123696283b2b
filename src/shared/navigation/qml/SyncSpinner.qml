import QtQuick
import Quelta.Theme

// The pull-to-sync indicator: a ring that fills with the pull, a breathing arc while the sync runs, and
// on success a ring that closes and draws a tick (420 ms).
Item {
    id: root

    property real presence: 0
    property real progress: 0
    property bool spinning: false
    property bool completed: false
    property color color: Theme.colors.accent

    property real spin: 0
    property real settle: 0
    // The arc [start, sweep] captured when `completed` rose; null when none.
    property var settleFrom: null

    function easeOutCubic(t) { return 1 - Math.pow(1 - t, 3) }
    function clamp01(t) { return Math.max(0, Math.min(1, t)) }
    function pulledArc() { return [-Math.PI / 2, 2 * Math.PI * root.progress] }
    function breathingArc() {
        const v = root.spin
        return [1.6 * 2 * Math.PI * v, 2 * Math.PI * (0.12 + 0.58 * (1 - Math.cos(2 * Math.PI * v)) / 2)]
    }

    readonly property var arc: {
        if (root.completed) {
            const t = easeOutCubic(clamp01(root.settle / 0.35))
            const from = root.settleFrom ? root.settleFrom : pulledArc()
            return [from[0], from[1] + (2 * Math.PI - from[1]) * t]
        }
        return root.spinning ? breathingArc() : pulledArc()
    }
    readonly property real tick: easeOutCubic(clamp01((root.settle - 0.35) / 0.65))

    width: 40
    height: 40
    opacity: root.presence
    scale: 0.7 + 0.3 * root.presence

    // The arc breathes only while it can be seen: a hidden spinner's animation would still ask the
    // window for a frame on every tick.
    readonly property bool turning: root.spinning && root.visible

    onTurningChanged: root.turning ? spinAnimation.start() : spinAnimation.stop()
    onCompletedChanged: {
        if (root.completed) {
            root.settleFrom = spinAnimation.running || root.spin > 0 && root.spinning ? breathingArc() : pulledArc()
            settleAnimation.restart()
        } else {
            root.settleFrom = null
            settleAnimation.stop()
            root.settle = 0
        }
    }
    Component.onCompleted: {
        if (root.turning)
            spinAnimation.start()
    }

    NumberAnimation {
        id: spinAnimation
        objectName: "spin"
        target: root
        property: "spin"
        from: 0
        to: 1
        duration: 1100
        loops: Animation.Infinite
    }
    NumberAnimation {
        id: settleAnimation
        target: root
        property: "settle"
        from: 0
        to: 1
        duration: 420
    }

    onArcChanged: canvas.requestPaint()
    onTickChanged: canvas.requestPaint()
    onColorChanged: canvas.requestPaint()

    Canvas {
        id: canvas
        anchors.fill: parent
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.lineWidth = 5
            ctx.lineCap = "round"
            ctx.lineJoin = "round"
            const inset = 2.5
            const r = (Math.min(width, height) - 2 * inset) / 2
            ctx.strokeStyle = Theme.faded(root.color, Theme.Wash)
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, r, 0, 2 * Math.PI)
            ctx.stroke()
            ctx.strokeStyle = root.color
            if (root.arc[1] > 0) {
                ctx.beginPath()
                ctx.arc(width / 2, height / 2, r, root.arc[0], root.arc[0] + root.arc[1])
                ctx.stroke()
            }
            if (root.tick > 0) {
                const p0 = [0.30 * width, 0.52 * height]
                const p1 = [0.44 * width, 0.66 * height]
                const p2 = [0.71 * width, 0.35 * height]
                const l1 = Math.hypot(p1[0] - p0[0], p1[1] - p0[1])
                const l2 = Math.hypot(p2[0] - p1[0], p2[1] - p1[1])
                const d = root.tick * (l1 + l2)
                ctx.beginPath()
                ctx.moveTo(p0[0], p0[1])
                if (d > l1) {
                    const f = (d - l1) / l2
                    ctx.lineTo(p1[0], p1[1])
                    ctx.lineTo(p1[0] + (p2[0] - p1[0]) * f, p1[1] + (p2[1] - p1[1]) * f)
                } else {
                    const f = d / l1
                    ctx.lineTo(p0[0] + (p1[0] - p0[0]) * f, p0[1] + (p1[1] - p0[1]) * f)
                }
                ctx.stroke()
            }
        }
    }
}
