import QtQuick
import Quelta.Theme
import Quelta.TextInput
import Quelta.EditorTest

// A few block fields with marks, a find match, a misspelling and the caret, for typing into and for
// the screenshots.
Rectangle {
    id: page

    readonly property alias styled: styledField
    readonly property alias styledController: styledController
    readonly property alias checked: checkedField

    width: 560
    height: 300
    color: Theme.colors.background

    BlockTextEditingController { id: styledController }
    BlockTextEditingController { id: checkedController }
    BlockTextEditingController { id: emptyController }

    Column {
        x: 24
        y: 24
        width: parent.width - 48
        spacing: 14

        SqueezeCaretField {
            id: styledField
            width: parent.width
            controller: styledController
            proofread: true
            style: Theme.text.bodyLarge
            caretHeight: 18
        }
        SqueezeCaretField {
            id: checkedField
            width: parent.width
            controller: checkedController
            proofread: true
            style: Theme.text.bodyLarge
        }
        SqueezeCaretField {
            width: parent.width
            controller: emptyController
            hint: "Start writing or enter \"/\" for commands..."
            style: Theme.text.bodyLarge
        }
    }

    Component.onCompleted: {
        // A checked item's own line-through; a mark's line replaces it on its run.
        checkedField.field.font.strikeout = true;
        EditorProbe.setLogical(styledController,
            "Bold, italic, code and a link; find me, struck, underlined and a tomorow typo.", 0);
        EditorProbe.setMarks(styledController,
            "bold 0-4, italic 6-12, code 14-18, link 25-29 https://example.com, strikethrough 40-46, underline 48-58");
        EditorProbe.setFind(styledController, "find", 0);
        EditorProbe.setLogical(checkedController, "A checked item with a bold word inside", 0);
        EditorProbe.setMarks(checkedController, "bold 22-26, underline 27-31");
    }
}
