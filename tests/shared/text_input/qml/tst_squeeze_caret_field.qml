import QtQuick
import QtTest
import Quelta.Theme
import Quelta.TextInput
import Quelta.TextInputTest

TestCase {
    id: testCase
    name: "SqueezeCaretField"
    width: 400
    height: 300
    visible: true
    when: windowShown

    Component {
        id: multiLine
        SqueezeCaretField {
            width: 300
            hint: "Write here"
            caretHeight: 14
            holdInterval: 60
            squeezePeriod: 80
        }
    }

    Component {
        id: singleLine
        SqueezeCaretField {
            width: 80
            maxLines: 1
            padding: 4
            caretHeight: 10
            holdInterval: 60
            squeezePeriod: 80
        }
    }

    Component {
        id: linkedField
        SqueezeCaretField {
            width: 300
            controller: LinkedTextController {}
        }
    }

    function focused(component) {
        const shell = createTemporaryObject(component, testCase);
        shell.field.forceActiveFocus();
        tryCompare(shell.field, "activeFocus", true);
        return shell;
    }

    function bar(shell) {
        return findChild(shell.caret, "caretBar");
    }

    function test_hintShowsOnlyWhileEmpty() {
        const shell = createTemporaryObject(multiLine, testCase);
        const hint = findChild(shell, "hint");
        verify(hint.visible);
        compare(hint.color, Theme.faded(Theme.text.bodyLarge.color, Theme.Soft));
        // A tap on the hint reaches the field.
        mouseClick(shell, 20, 8);
        tryCompare(shell.field, "activeFocus", true);
        keyClick("a");
        verify(!hint.visible);
        keyClick(Qt.Key_Backspace);
        verify(hint.visible);
    }

    function test_caretOnlyWithFocusAndNoRange() {
        const shell = createTemporaryObject(multiLine, testCase);
        verify(!bar(shell).visible);
        shell.field.forceActiveFocus();
        keyClick("a");
        keyClick("b");
        verify(bar(shell).visible);
        compare(bar(shell).width, 2);
        shell.field.selectAll();
        verify(!bar(shell).visible);
        shell.field.cursorPosition = 1;
        verify(bar(shell).visible);
        shell.field.focus = false;
        verify(!bar(shell).visible);
    }

    function test_caretHoldsWhileTypingThenSqueezes() {
        const shell = focused(multiLine);
        for (let i = 0; i < 4; ++i) {
            keyClick("x");
            compare(shell.caret.squeeze, 0);
            verify(shell.caret.holding);
            compare(bar(shell).height, 14);
            wait(20);
        }
        tryVerify(() => !shell.caret.holding);
        tryVerify(() => shell.caret.squeeze > 0.2);
        tryVerify(() => bar(shell).height < 14);
        // A caret move holds it at full height again.
        shell.field.cursorPosition = 0;
        compare(shell.caret.squeeze, 0);
        verify(shell.caret.holding);
    }

    function test_multiLineCaretSitsOnItsLine() {
        const shell = focused(multiLine);
        keyClick("a");
        const first = shell.caret.caretTopLeft.y;
        keyClick(Qt.Key_Return);
        keyClick("b");
        compare(shell.field.text, "a\nb");
        const rect = shell.field.cursorRectangle;
        verify(shell.caret.caretTopLeft.y > first);
        fuzzyCompare(shell.caret.caretTopLeft.y + 7, rect.y + rect.height / 2, 0.5);
    }

    function test_singleLineScrollsSidewaysAndAccepts() {
        const shell = focused(singleLine);
        let accepted = 0;
        shell.accepted.connect(() => ++accepted);
        for (let i = 0; i < 30; ++i)
            keyClick("w");
        keyClick(Qt.Key_Return);
        compare(accepted, 1);
        compare(shell.field.text.indexOf("\n"), -1);
        const x = shell.caret.caretTopLeft.x;
        verify(x >= 0 && x <= shell.caret.width, "caret at " + x);
        // Centred vertically whatever the line height.
        fuzzyCompare(shell.caret.caretTopLeft.y + 5, shell.caret.height / 2, 1);
        keyClick(Qt.Key_Home);
        compare(shell.caret.caretTopLeft.x, 0);
    }

    function test_plainFieldKeepsWhatItIsGiven() {
        const shell = focused(multiLine);
        keyClick("a");
        keyClick(Qt.Key_Left);
        // Without a block controller a backspace at the start does nothing, and no rule rewrites text.
        keyClick(Qt.Key_Backspace);
        compare(shell.activeController.text, "a");
        keyClick(Qt.Key_Return);
        keyClick(Qt.Key_Return);
        compare(shell.activeController.text, "\n\na");
    }

    function test_underlinesFollowSidewaysScrolling() {
        const shell = focused(singleLine);
        shell.proofread = true;
        shell.proofreadDebounce = 1;
        const layer = shell.underlines;
        shell.field.insert(0, "tomorow and a plan for the whole of the week");
        shell.field.cursorPosition = shell.field.length;
        tryVerify(() => layer.segments.length === 1, 5000);
        // Scrolled to the end: the misspelt first word lies left of the box.
        verify(layer.segments[0].x < 0, "at " + layer.segments[0].x);
        // Back to the start, and past the word so that it is not the one being typed.
        keyClick(Qt.Key_Home);
        for (let i = 0; i < 8; ++i)
            keyClick(Qt.Key_Right);
        tryVerify(() => layer.segments.length === 1 && layer.segments[0].x >= 0);
        compare(Math.round(layer.segments[0].x), Math.round(shell.field.positionToRectangle(0).x
                                                            - (shell.caret.scroll.x)));
    }

    function test_underlinesSitUnderTheTextOfATallSingleLineField() {
        const shell = focused(singleLine);
        shell.width = 300;
        shell.height = 60;
        shell.proofread = true;
        shell.proofreadDebounce = 1;
        shell.field.insert(0, "plan tomorow");
        shell.field.cursorPosition = 0;
        tryVerify(() => shell.underlines.segments.length === 1, 5000);
        const r = shell.field.positionToRectangle(6);
        fuzzyCompare(shell.underlines.segments[0].y, r.y + r.height, 1);
    }

    function test_underlinesFollowCentredText() {
        const shell = focused(multiLine);
        shell.textAlign = TextEdit.AlignHCenter;
        shell.proofread = true;
        shell.field.insert(0, "plan tomorow");
        shell.field.cursorPosition = 0;
        tryVerify(() => shell.underlines.segments.length === 1, 5000);
        const start = shell.field.positionToRectangle(5);
        const end = shell.field.positionToRectangle(12);
        fuzzyCompare(shell.underlines.segments[0].x, start.x, 1);
        fuzzyCompare(shell.underlines.segments[0].width, end.x - start.x, 1);
    }

    function test_singleLineFieldFlattensPastedLineBreaks_data() {
        return [
            { tag: "keyboard paste", component: singleLine, keys: true, pasted: "two\nlines\r\nand\u2029more",
              text: "atwo lines and more" },
            { tag: "the field's own paste", component: singleLine, keys: false, pasted: "two\nlines",
              text: "atwo lines" },
            { tag: "tabs", component: singleLine, keys: true, pasted: "two\tcolumns\t", text: "atwo columns " },
            { tag: "a multi-line field keeps them", component: multiLine, keys: true, pasted: "two\nlines",
              text: "atwo\nlines" },
            { tag: "a multi-line field keeps tabs", component: multiLine, keys: true, pasted: "two\tcolumns",
              text: "atwo\tcolumns" },
        ];
    }

    function test_singleLineFieldFlattensPastedLineBreaks(data) {
        const shell = focused(data.component);
        keyClick("a");
        TextProbe.setClipboard(data.pasted);
        if (data.keys)
            keySequence(StandardKey.Paste);
        else
            shell.field.paste();
        compare(shell.field.text, data.text);
        compare(shell.activeController.text, data.text);
        compare(shell.field.cursorPosition, data.text.length);
        if (shell.maxLines === 1) {
            keyClick(Qt.Key_Return, Qt.ShiftModifier);
            keyClick(Qt.Key_Enter);
            compare(shell.field.text, data.text, "Enter breaks no line");
        }
    }

    // Tab and Shift+Tab in a one-line field type nothing and move to the next and the previous field.
    function test_tabMovesOutOfAOneLineField_data() {
        return [
            { tag: "Tab", key: Qt.Key_Tab, modifiers: Qt.NoModifier, from: 0, to: 1 },
            { tag: "Shift+Tab", key: Qt.Key_Tab, modifiers: Qt.ShiftModifier, from: 1, to: 0 },
            { tag: "Backtab", key: Qt.Key_Backtab, modifiers: Qt.ShiftModifier, from: 1, to: 0 },
        ];
    }

    function test_tabMovesOutOfAOneLineField(data) {
        const fields = [createTemporaryObject(singleLine, testCase), createTemporaryObject(singleLine, testCase, { y: 60 })];
        fields[data.from].field.forceActiveFocus();
        tryCompare(fields[data.from].field, "activeFocus", true);
        keyClick("a");
        keyClick(data.key, data.modifiers);
        compare(fields[data.from].field.text, "a");
        compare(fields[data.from].activeController.text, "a");
        verify(fields[data.to].field.activeFocus, "the focus moved on");
        keyClick("b");
        compare(fields[data.to].field.text, "b");
    }

    // Offsets of "see docs now" with a link on "docs" (4 to 8); each point is one pixel beside a boundary.
    function test_linkUnderThePointer_data() {
        return [
            { tag: "just left of the link", boundary: 4, dx: -1, opens: false },
            { tag: "its first letter", boundary: 4, dx: 1, opens: true },
            { tag: "the right half of its last letter", boundary: 8, dx: -1, opens: true },
            { tag: "just right of the link", boundary: 8, dx: 1, opens: false },
            { tag: "past the end of the line", boundary: 12, dx: 20, opens: false },
        ];
    }

    function test_linkUnderThePointer(data) {
        const shell = createTemporaryObject(linkedField, testCase);
        shell.field.insert(0, "see docs now");
        shell.activeController.setLink(4, 8, "https://example.com");
        const r = shell.field.positionToRectangle(data.boundary);
        const x = r.x + data.dx;
        const y = r.y + r.height / 2;
        mouseMove(shell.field, x, y);
        wait(20);
        compare(shell.hoveredLink, data.opens ? "https://example.com" : "");
        mouseClick(shell.field, x, y);
        compare(shell.activeController.openedLinks.length, data.opens ? 1 : 0);
    }
}
