import QtQuick
import Quelta.Theme
import Quelta.Shared

// A labelled, framed one-line field of the sign-in forms, with a leading icon, a hint, and the message of
// a failed rule under it. A password field hides its text behind an eye toggle. These fields are plain
// TextInputs: only a TextInput can hide a password, tell the input method that the text is sensitive, and
// refuse to copy or cut it while hidden; the form's other fields look and behave the same.
Item {
    id: root

    readonly property componentStyle look: Theme.theme.input
    property string label
    property string hint
    property string iconName
    property string error
    property bool password: false
    // Shown as typed; starts hidden.
    property bool revealed: false
    property int extraInputHints: Qt.ImhNone
    property alias text: input.text
    readonly property TextInput input: input
    readonly property bool focused: input.activeFocus

    implicitWidth: 320
    implicitHeight: column.implicitHeight
    opacity: root.enabled ? 1 : 0.5

    // The page leaves no typed secret behind.
    function clear() {
        input.clear()
    }

    Column {
        id: column
        width: parent.width
        spacing: 6

        StyledText {
            text: root.label
            style: Theme.text.labelLarge
            color: Theme.colors.textSecondary
        }

        Rectangle {
            objectName: "fieldFrame"
            width: parent.width
            height: 48
            radius: root.look.radius
            color: root.look.background
            border.width: root.error.length > 0 ? (root.focused ? root.look.focusedErrorEdgeWidth : root.look.errorEdgeWidth)
                                                : (root.focused ? root.look.focusEdgeWidth : root.look.edgeWidth)
            border.color: root.error.length > 0 ? root.look.errorEdge
                                                : (root.focused ? root.look.focusEdge : root.look.edge)

            Icon {
                id: leading
                anchors.left: parent.left
                anchors.leftMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                name: root.iconName
                iconStyle: Icons.Outlined
                size: 20
                color: root.error.length > 0 ? Theme.colors.error : Theme.colors.textTertiary
            }

            TextInput {
                id: input
                objectName: "input"
                anchors.left: leading.right
                anchors.leftMargin: 10
                anchors.right: eye.visible ? eye.left : parent.right
                anchors.rightMargin: eye.visible ? 4 : 14
                anchors.verticalCenter: parent.verticalCenter
                clip: true
                color: Theme.colors.textPrimary
                selectionColor: Theme.faded(Theme.scheme.primary, Theme.Half)
                selectedTextColor: Theme.colors.textPrimary
                font.family: Theme.text.bodyLarge.family
                font.pixelSize: Theme.text.bodyLarge.size
                readOnly: !root.enabled
                echoMode: root.password && !root.revealed ? TextInput.Password : TextInput.Normal
                passwordCharacter: "\u2022"
                inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase | root.extraInputHints
                                  | (root.password ? Qt.ImhSensitiveData | (root.revealed ? 0 : Qt.ImhHiddenText) : 0)
                // Enter does not submit the form.
                Keys.onReturnPressed: event => event.accepted = true
                Keys.onEnterPressed: event => event.accepted = true
                // A hidden password never leaves the field, not even by the clipboard.
                Keys.onPressed: event => {
                    if (root.password && !root.revealed && (event.matches(StandardKey.Copy) || event.matches(StandardKey.Cut)))
                        event.accepted = true
                }

                StyledText {
                    anchors.fill: parent
                    verticalAlignment: Text.AlignVCenter
                    visible: input.text.length === 0 && !input.inputMethodComposing
                    text: root.hint
                    style: Theme.text.bodyLarge
                    color: Theme.colors.textTertiary
                    elide: Text.ElideRight
                }
            }

            Item {
                id: eye
                objectName: "eyeToggle"
                visible: root.password
                width: 40
                height: 40
                anchors.right: parent.right
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter

                Icon {
                    anchors.centerIn: parent
                    name: root.revealed ? "visibility_off" : "visibility"
                    iconStyle: Icons.Outlined
                    size: 20
                    color: Theme.colors.textSecondary
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: root.enabled
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.revealed = !root.revealed
                }
                Accessible.role: Accessible.Button
                Accessible.name: root.revealed ? "visibility_off_outlined" : "visibility_outlined"
            }
        }

        StyledText {
            objectName: "fieldError"
            visible: root.error.length > 0
            width: parent.width
            wrapMode: Text.Wrap
            text: root.error
            style: Theme.text.bodySmall
            color: Theme.colors.error
        }
    }
}
