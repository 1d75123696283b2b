import QtQuick
import QtTest
import Quelta.Theme
import Quelta.TextInput
import Quelta.EditorTest

TestCase {
    id: testCase
    name: "BlockTextField"
    width: 600
    height: 400
    visible: true
    when: windowShown

    Component {
        id: fieldComponent
        Item {
            property alias field: shell
            property alias controller: blockController
            width: 400
            height: 200
            BlockTextEditingController { id: blockController }
            SqueezeCaretField {
                id: shell
                width: 380
                controller: blockController
                holdInterval: 20
                squeezePeriod: 40
                proofreadDebounce: 1
            }
        }
    }

    // A field made over a controller that already holds marked text, editable or not.
    Component {
        id: controllerComponent
        BlockTextEditingController {}
    }
    Component {
        id: filledFieldComponent
        SqueezeCaretField {
            width: 380
        }
    }
    Component {
        id: readOnlyFieldComponent
        ReadOnlyTextField {
            width: 380
        }
    }

    Component {
        id: demoComponent
        DemoPage {}
    }

    function makeField(text, marks, caret) {
        const host = createTemporaryObject(fieldComponent, testCase);
        EditorProbe.setLogical(host.controller, text, caret);
        EditorProbe.setMarks(host.controller, marks);
        EditorProbe.watch(host.controller);
        host.field.field.forceActiveFocus();
        tryCompare(host.field.field, "activeFocus", true);
        return host;
    }

    function typeText(text) {
        for (let i = 0; i < text.length; ++i)
            keyClick(text[i]);
    }

    // The field draws the marks where they moved to, also when the stretch after the caret only shifted.
    function test_typingMovesMarks_data() {
        return [
            { tag: "after a mark's end", caret: 2, typed: "X", text: "abXc", marks: "bold 0-2", logicalCaret: 3 },
            { tag: "before a mark's start", caret: 0, typed: "X", text: "Xabc", marks: "bold 0-3", logicalCaret: 1 },
            { tag: "inside a mark", caret: 1, typed: "XY", text: "aXYbc", marks: "bold 0-4", logicalCaret: 3 },
            { tag: "at the text's end", caret: 3, typed: "XY", text: "abcXY", marks: "bold 0-2", logicalCaret: 5 },
            { tag: "before two marks", start: "ab cd ef", startMarks: "bold 3-5, italic 6-8", caret: 1, typed: "X",
              text: "aXb cd ef", marks: "bold 4-6, italic 7-9", logicalCaret: 2 },
            { tag: "a line above a mark", start: "ab\ncd", startMarks: "bold 3-5", caret: 0, typed: "XY",
              text: "XYab\ncd", marks: "bold 5-7", logicalCaret: 2 },
            { tag: "a mark's end removed", start: "abc d", startMarks: "bold 0-3, italic 4-5", caret: 3,
              typed: "\b", text: "ab d", marks: "bold 0-2, italic 3-4", logicalCaret: 2 },
        ];
    }

    function test_typingMovesMarks(data) {
        const host = makeField(data.start || "abc", data.startMarks || "bold 0-2", data.caret);
        compare(host.field.field.cursorPosition, data.caret);
        for (const c of data.typed) {
            if (c === "\b")
                keyClick(Qt.Key_Backspace);
            else
                keyClick(c);
        }
        compare(host.controller.logicalText, data.text);
        compare(EditorProbe.marks(host.controller), data.marks);
        compare(host.controller.logicalCaret, data.logicalCaret);
        compare(host.field.field.text, data.text);
        compare(EditorProbe.drawn(host.field.field.textDocument), data.marks);
    }

    function test_marksOfAFilledController_data() {
        return [
            { tag: "caret field", component: filledFieldComponent },
            { tag: "read-only field", component: readOnlyFieldComponent },
        ];
    }

    function test_marksOfAFilledController(data) {
        const controller = createTemporaryObject(controllerComponent, testCase);
        EditorProbe.setLogical(controller, "ab cd ef", 0);
        EditorProbe.setMarks(controller, "bold 3-5, italic 6-8");
        const field = createTemporaryObject(data.component, testCase, { controller: controller });
        compare(field.field.text, "ab cd ef");
        tryVerify(() => EditorProbe.drawn(field.field.textDocument) === "bold 3-5, italic 6-8");
    }

    function test_deletingAcrossMarks() {
        const host = makeField("ab cd ef", "bold 3-5, italic 6-8", 8);
        keyClick(Qt.Key_Backspace);
        compare(EditorProbe.marks(host.controller), "bold 3-5, italic 6-7");
        compare(EditorProbe.drawn(host.field.field.textDocument), "bold 3-5, italic 6-7");
        host.field.field.select(2, 6);
        keyClick(Qt.Key_Delete);
        compare(host.controller.logicalText, "abe");
        compare(EditorProbe.marks(host.controller), "italic 2-3");
        compare(EditorProbe.drawn(host.field.field.textDocument), "italic 2-3");
    }

    function test_backspaceAtStart_data() {
        return [{ tag: "text", text: "abc" }, { tag: "empty block", text: "" },
                { tag: "text led by a zero-width space", text: "\u200Babc" }];
    }

    function test_backspaceAtStart(data) {
        const host = makeField(data.text, data.text.length ? "bold 0-1" : "", 0);
        keyClick(Qt.Key_Backspace);
        compare(EditorProbe.backspaces, 1);
        compare(host.controller.logicalText, data.text);
        compare(host.controller.logicalCaret, 0);
        compare(host.field.field.text, data.text);
        // A backspace after the first character is an ordinary one.
        if (data.text.length) {
            host.field.field.cursorPosition = 1;
            keyClick(Qt.Key_Backspace);
            compare(EditorProbe.backspaces, 1);
            compare(host.controller.logicalText, data.text.slice(1));
        }
    }

    function test_enterIsAPlainLineBreak() {
        const host = makeField("ab", "bold 0-2", 1);
        keyClick(Qt.Key_Return);
        compare(host.controller.logicalText, "a\nb");
        keyClick(Qt.Key_Return, Qt.ShiftModifier);
        compare(host.controller.logicalText, "a\n\nb");
        compare(host.controller.logicalCaret, 3);
        compare(EditorProbe.marks(host.controller), "bold 0-4");
    }

    function test_pasteDropsBlankLines_data() {
        return [
            { tag: "blank lines", pasted: "one\n\n\ntwo", text: "one\ntwo", caret: 7 },
            { tag: "CRLF", pasted: "one\r\ntwo", text: "one\ntwo", caret: 7 },
            { tag: "one line", pasted: "one", text: "one", caret: 3 },
        ];
    }

    function test_pasteDropsBlankLines(data) {
        const host = makeField("", "", 0);
        EditorProbe.setClipboard(data.pasted);
        keySequence(StandardKey.Paste);
        compare(host.controller.logicalText, data.text);
        compare(host.controller.logicalCaret, data.caret);
        compare(host.field.field.text, data.text);
        compare(host.field.field.cursorPosition, data.caret);
    }

    function test_selectAllAndType() {
        const host = makeField("hello world", "bold 0-11, italic 2-5", 3);
        keySequence(StandardKey.SelectAll);
        keyClick("x");
        compare(host.controller.logicalText, "x");
        compare(EditorProbe.marks(host.controller), "bold 0-1");
        compare(host.controller.logicalCaret, 1);
    }

    function test_copyIsPlainText() {
        const host = makeField("plain bold", "bold 6-10", 0);
        host.field.field.select(4, 8);
        keySequence(StandardKey.Copy);
        compare(EditorProbe.clipboard(), "n bo");
        keySequence(StandardKey.Cut);
        compare(host.controller.logicalText, "plaild");
        compare(EditorProbe.marks(host.controller), "bold 4-6");
    }

    function test_externalEditsReachTheField() {
        const host = makeField("hello world", "", 11);
        EditorProbe.setLogical(host.controller, "hello big world", 10);
        compare(host.field.field.text, "hello big world");
        compare(host.field.field.cursorPosition, 10);
        typeText("!");
        compare(host.controller.logicalText, "hello big !world");
    }

    function test_linksOpenOnTap() {
        const host = makeField("see docs now", "link 4-8 https://example.com", 0);
        const edit = host.field.field;
        const r = edit.positionToRectangle(5);
        mouseClick(edit, r.x + 1, r.y + r.height / 2);
        compare(EditorProbe.openedLinks, ["https://example.com"]);
        mouseMove(edit, r.x + 1, r.y + r.height / 2);
        tryCompare(host.field, "hoveredLink", "https://example.com");
        const outside = edit.positionToRectangle(10);
        mouseClick(edit, outside.x + 1, outside.y + outside.height / 2);
        compare(EditorProbe.openedLinks.length, 1);
        // A read-only field opens its links too, and takes no typing.
        host.field.readOnly = true;
        mouseClick(edit, r.x + 1, r.y + r.height / 2);
        compare(EditorProbe.openedLinks.length, 2);
        keyClick("x");
        compare(host.controller.logicalText, "see docs now");
    }

    function test_underlinesFollowTheText() {
        const host = makeField("plan tomorow", "", 0);
        host.field.proofread = true;
        const layer = host.field.underlines;
        tryVerify(() => layer.segments.length === 1, 5000);
        const before = layer.segments[0].x;
        // Typing in front pushes the underline to the right; the word itself is not being typed.
        host.field.field.cursorPosition = 0;
        typeText("big ");
        tryVerify(() => layer.segments.length === 1 && layer.segments[0].x > before + 10);
        // With the caret at the word's end the word is being typed and shows no dots.
        host.field.field.cursorPosition = host.field.field.length;
        tryCompare(layer.segments, "length", 0);
        host.field.field.focus = false;
        tryCompare(layer.segments, "length", 1);
        Proofreading.enabled = false;
        tryCompare(layer.segments, "length", 0);
        Proofreading.enabled = true;
        tryCompare(layer.segments, "length", 1);
    }

    function test_demoPageScreenshots_data() {
        return [{ tag: "light", mode: Theme.Light }, { tag: "black", mode: Theme.Dark }];
    }

    function test_demoPageScreenshots(data) {
        Theme.setDarkVariant(Theme.Black);
        Theme.setTheme(data.mode);
        const page = createTemporaryObject(demoComponent, testCase);
        page.styled.field.forceActiveFocus();
        page.styled.field.cursorPosition = 4;
        tryVerify(() => page.styled.underlines.segments.length === 1, 5000);
        waitForRendering(page);
        const image = grabImage(page);
        image.save(EditorProbe.screenshotPath("block-field-" + data.tag));
        // The page is drawn in the theme's background.
        compare(image.pixel(page.width - 2, page.height - 2), Theme.colors.background);
        Theme.setTheme(Theme.Light);
    }
}
