import QtQuick
import QtQuick.Templates as T

// The window-wide layer of the activities headers' anchored cards and menus: a tap anywhere outside the
// content closes it; the content fades in and grows from `originX`, `originY` (fractions of its box)
// along an ease-out-back curve, and closing runs that back before the layer hides, unless the control
// it belongs to has left the screen meanwhile.
T.Popup {
    id: frame

    // The control the layer belongs to.
    property Item control: null
    property int duration: 160
    property real startScale: 0.92
    property real originX: 0.5
    property real originY: 0
    // 0 closed .. 1 open; the content's opacity follows it, its scale follows `growth`.
    property real progress: 0
    property real growth: frame.startScale
    // Placed by the owner in overlay coordinates.
    default property alias content: holder.data
    readonly property bool opening: frame.visible && frame.phase === "open"
    readonly property Item holder: holder
    property string phase: "closed"
    property int closeToken: 0
    signal outsideTapped()

    function controlOnScreen() {
        return !!frame.control && frame.control.visible && !!frame.control.Window.window
    }

    function show() {
        frame.closeToken++
        frame.phase = "open"
        if (!frame.visible)
            frame.open()
        backward.stop()
        forward.restart()
    }

    // Runs the exit animation, then hides the layer (unless the control has left the screen) and calls
    // `done` when given. A new `show` meanwhile cancels both.
    function dismiss(done) {
        if (frame.phase !== "open") {
            if (done)
                done()
            return
        }
        frame.phase = "closing"
        const token = ++frame.closeToken
        forward.stop()
        backward.finishedAction = () => {
            if (token !== frame.closeToken)
                return
            frame.phase = "closed"
            if (frame.controlOnScreen())
                frame.close()
            if (done)
                done()
        }
        backward.restart()
    }

    parent: T.Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    modal: false
    dim: false
    padding: 0
    closePolicy: T.Popup.NoAutoClose
    background: null
    enter: null
    exit: null

    ParallelAnimation {
        id: forward
        NumberAnimation { target: frame; property: "progress"; to: 1; duration: frame.duration; easing.type: Easing.OutCubic }
        NumberAnimation { target: frame; property: "growth"; to: 1; duration: frame.duration; easing.type: Easing.OutBack }
    }
    ParallelAnimation {
        id: backward
        property var finishedAction: null
        NumberAnimation { target: frame; property: "progress"; to: 0; duration: frame.duration; easing.type: Easing.InCubic }
        NumberAnimation { target: frame; property: "growth"; to: frame.startScale; duration: frame.duration; easing.type: Easing.InBack }
        onFinished: {
            const action = backward.finishedAction
            backward.finishedAction = null
            if (action)
                action()
        }
    }

    contentItem: Item {
        MouseArea {
            objectName: "outsideLayer"
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onPressed: mouse => { mouse.accepted = true }
            onClicked: frame.outsideTapped()
        }
        Item {
            id: holder
            anchors.fill: parent
        }
    }
}
