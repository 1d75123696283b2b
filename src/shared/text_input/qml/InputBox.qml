import QtQuick
import Quelta.Theme
import Quelta.TextInput

// A framed text input in the theme's input style: the surface inside a rounded outline that turns to
// the accent, thicker, while the field has focus, and to the error colour while `error` is set. The text
// field inside is a SqueezeCaretField with the style's padding.
Item {
    id: root

    readonly property componentStyle look: Theme.theme.input
    property alias controller: input.controller
    property alias hint: input.hint
    property alias maxLines: input.maxLines
    property alias proofread: input.proofread
    property alias readOnly: input.readOnly
    property alias style: input.style
    property bool error: false
    readonly property SqueezeCaretField input: input
    readonly property bool focused: input.field.activeFocus

    signal accepted()

    implicitWidth: 240
    implicitHeight: input.implicitHeight
    opacity: root.enabled ? 1 : 0.5

    Rectangle {
        objectName: "inputFrame"
        anchors.fill: parent
        radius: root.look.radius
        color: root.look.background
        border.width: root.error ? (root.focused ? root.look.focusedErrorEdgeWidth : root.look.errorEdgeWidth)
                                 : (root.focused ? root.look.focusEdgeWidth : root.look.edgeWidth)
        border.color: root.error ? root.look.errorEdge : (root.focused ? root.look.focusEdge : root.look.edge)
    }

    SqueezeCaretField {
        id: input
        anchors.fill: parent
        leftPadding: root.look.paddingH
        rightPadding: root.look.paddingH
        topPadding: root.look.paddingV
        bottomPadding: root.look.paddingV
        hintColor: Theme.colors.textTertiary
        onAccepted: root.accepted()
    }
}
