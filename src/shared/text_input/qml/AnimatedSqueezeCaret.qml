import QtQuick

// The caret drawn instead of the field's own: a 2-pixel bar centred on the field's caret rectangle
// that squeezes to nothing and back while the field is idle, and stays at full height from every edit
// or caret move until the hold has passed.
Item {
    id: root

    required property TextEdit field
    property color color: "black"
    property real caretHeight: 16
    property int squeezePeriod: 600
    property int holdInterval: 500
    // The field's scroll position; the caret moves with it.
    property point scroll: Qt.point(0, 0)

    // 0 at full height, 1 squeezed to nothing.
    property real squeeze: 0
    readonly property bool shown: root.field.activeFocus && root.field.selectionStart === root.field.selectionEnd
    readonly property bool holding: hold.running
    readonly property point caretTopLeft: {
        root.scroll;
        root.width;
        const rect = root.field.cursorRectangle;
        const p = root.field.mapToItem(root, rect.x, rect.y);
        return Qt.point(Math.max(p.x, 0), p.y + (rect.height - root.caretHeight) / 2);
    }

    clip: true

    Rectangle {
        objectName: "caretBar"
        readonly property real factor: 1 - root.squeeze
        visible: root.shown && factor > 0
        width: 2
        height: root.caretHeight * factor
        radius: 1
        x: root.caretTopLeft.x
        y: root.caretTopLeft.y + (root.caretHeight - height) / 2
        color: root.color
    }

    SequentialAnimation {
        id: blink
        loops: Animation.Infinite
        NumberAnimation {
            target: root; property: "squeeze"; from: 0; to: 1; duration: root.squeezePeriod
            easing.type: Easing.Bezier; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
        }
        NumberAnimation {
            target: root; property: "squeeze"; from: 1; to: 0; duration: root.squeezePeriod
            easing.type: Easing.Bezier; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
        }
    }

    Timer {
        id: hold
        interval: root.holdInterval
        onTriggered: {
            if (root.field.activeFocus)
                blink.restart();
        }
    }

    function onEdit() {
        if (!root.field.activeFocus)
            return;
        blink.stop();
        root.squeeze = 0;
        hold.restart();
    }

    Connections {
        target: root.field
        function onTextChanged() { root.onEdit(); }
        function onCursorPositionChanged() { root.onEdit(); }
        function onSelectionStartChanged() { root.onEdit(); }
        function onSelectionEndChanged() { root.onEdit(); }
        function onActiveFocusChanged() {
            hold.stop();
            root.squeeze = 0;
            if (root.field.activeFocus)
                blink.restart();
            else
                blink.stop();
        }
    }

    Component.onCompleted: {
        if (root.field.activeFocus)
            blink.start();
    }
}
