import QtQuick
import QtQuick.Templates as T
import Quelta.Theme
import Quelta.Shared

// The code of one pairing session, to compare with the other device's. "Match" answers true; "Don't
// match", Escape and a press outside answer false.
StyledDialog {
    id: dialog

    property string deviceId
    property string peerName
    property string code
    property bool russian: false
    // Called once with the answer.
    property var answerHandler: null
    property bool answer: false
    property bool answered: false

    function tr(english, russianText) {
        return dialog.russian ? russianText : english
    }

    function finish(value) {
        dialog.answer = value
        dialog.close()
    }

    objectName: "pairingDialog"
    title: dialog.tr("Verify the code", "Проверьте код")
    width: 380
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    onClosed: {
        if (!dialog.answered) {
            dialog.answered = true
            if (dialog.answerHandler)
                dialog.answerHandler(dialog.answer)
        }
        dialog.destroy()
    }

    Column {
        width: parent.width
        spacing: 0

        StyledText {
            width: parent.width
            wrapMode: Text.Wrap
            style: Theme.text.bodyMedium
            color: Theme.colors.textSecondary
            text: dialog.russian ? "Убедитесь, что на устройстве «" + dialog.peerName + "» показан тот же код:"
                                 : "Make sure device \"" + dialog.peerName + "\" shows the same code:"
        }
        Item { width: 1; height: 16 }
        StyledText {
            objectName: "pairingCode"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            style: Theme.text.displayLarge
            font.letterSpacing: 8
            text: dialog.code
        }
        Item { width: 1; height: 16 }
        Row {
            anchors.right: parent.right
            spacing: 8
            TextButton {
                objectName: "mismatchButton"
                text: dialog.tr("Don't match", "Не совпадают")
                onClicked: dialog.finish(false)
            }
            TextButton {
                objectName: "matchButton"
                text: dialog.tr("Match", "Совпадают")
                onClicked: dialog.finish(true)
            }
        }
    }
}
