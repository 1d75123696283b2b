import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Pickers
import Quelta.TextInput
import Quelta.ActivityDetail

// The typed field of the date and time sheets: one centred line of digits in groups, inside a card.
ContentCard {
    id: root

    property alias segments: digits.segments
    property alias separator: digits.separator
    property string hint
    readonly property string text: digits.text
    readonly property Item input: shell.field
    // Called with the text after each change.
    property var changeCallback: null

    function reset(text) {
        digits.reset(text)
    }

    padding: ({ left: 16, top: 12, right: 16, bottom: 12 })

    SegmentedDigitsController {
        id: digits
        onChanged: {
            if (root.changeCallback)
                root.changeCallback(digits.text)
        }
    }

    SqueezeCaretField {
        id: shell
        objectName: "digitsField"
        width: parent.width
        height: implicitHeight
        controller: digits
        style: Theme.text.displayMedium
        maxLines: 1
        textAlign: TextEdit.AlignHCenter
        caretHeight: 30
        hint: root.hint
        proofread: false
        hintColor: Theme.faded(Theme.colors.textTertiary, Theme.Soft)
        Component.onCompleted: shell.field.inputMethodHints = Qt.ImhDigitsOnly
    }
}
