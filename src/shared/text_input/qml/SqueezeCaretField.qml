import QtQuick
import Quelta.Theme
import Quelta.TextInput

// The shell of every text input: the field (a TextEdit without a caret of its own), the hint while the
// text is empty, the caller's layers, the proofreading underlines and the squeezing caret. The field
// shows its controller's value; keys that need a rule go to the controller before the field acts.
Item {
    id: root

    // None gives the field a plain controller of its own.
    property TextEditingController controller: null
    property textStyle style: Theme.text.bodyLarge
    property color caretColor: Theme.colors.textPrimary
    property real caretHeight: 16
    // 1 makes a single-line field that scrolls sideways; 0 lets the text take as many lines as it needs.
    property int maxLines: 0
    // Line breaks and tabs typed or pasted become spaces, Enter accepts and Tab moves to the next field; a
    // single-line field is one, and a wrapping field may be one too.
    property bool singleLine: root.maxLines === 1
    property int textAlign: TextEdit.AlignLeft
    property real padding: 0
    property real leftPadding: root.padding
    property real topPadding: root.padding
    property real rightPadding: root.padding
    property real bottomPadding: root.padding
    property string hint
    property color hintColor: Theme.faded(root.style.color, Theme.Soft)
    property bool proofread: false
    property bool readOnly: false
    property color matchColor: Theme.faded(Theme.colors.info, Theme.Tint)
    property color activeMatchColor: Theme.faded(Theme.colors.info, Theme.Half)
    property int squeezePeriod: 600
    property int holdInterval: 500
    property int proofreadDebounce: 150
    // Touch layouts: draggable handles at both ends of a selection while the field has the focus. A drag
    // reports its pointer in scene coordinates; once the owner sets handleTakenOver (in its
    // handleDragMoved handler) the drag stops moving the selection, and the handle hides until it is let go.
    property bool selectionHandles: false
    property color handleColor: Theme.colors.accent
    property bool handleTakenOver: false
    default property alias layers: layerHost.data

    readonly property TextEdit field: edit
    readonly property TextEditingController activeController: binding.controller
    // None unless the field is proofread.
    readonly property ProofreadUnderlines underlines: underlineLoader.item
    readonly property AnimatedSqueezeCaret caret: caretLayer
    readonly property string hoveredLink: hover.hovered ? root.linkAtPoint(hover.point.position) : ""

    // Enter in a single-line field.
    signal accepted()
    signal handleDragStarted(point scenePoint)
    signal handleDragMoved(point scenePoint)
    signal handleDragEnded()

    implicitWidth: 240
    implicitHeight: edit.implicitHeight

    // The link of the character under a point of the field; the caret's nearest boundary would take a
    // point just beside a link, and miss the right half of its last letter.
    function linkAtPoint(point: point): string {
        const character = root.characterAt(point);
        return character < 0 ? "" : binding.linkAt(character);
    }

    function characterAt(point: point): int {
        const first = edit.positionToRectangle(0);
        return binding.characterAt(point, Qt.point(first.x, first.y));
    }

    function report() {
        binding.fieldEdited(edit.text, edit.selectionStart, edit.selectionEnd, edit.cursorPosition,
                            edit.inputMethodComposing);
    }

    // Keeps the caret inside the padded box, scrolling sideways in a single-line field.
    function ensureCaretVisible() {
        const r = edit.cursorRectangle;
        if (r.x - root.leftPadding < viewport.contentX)
            viewport.contentX = Math.max(r.x - root.leftPadding, 0);
        else if (r.x + 2 + root.rightPadding > viewport.contentX + viewport.width)
            viewport.contentX = r.x + 2 + root.rightPadding - viewport.width;
        if (r.y - root.topPadding < viewport.contentY)
            viewport.contentY = Math.max(r.y - root.topPadding, 0);
        else if (r.y + r.height + root.bottomPadding > viewport.contentY + viewport.height)
            viewport.contentY = r.y + r.height + root.bottomPadding - viewport.height;
    }

    function handleKey(event) {
        if (edit.inputMethodComposing)
            return;
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            // Every Enter is a plain line break (Qt would insert U+2028 for Shift+Enter).
            event.accepted = true;
            if (root.readOnly)
                return;
            if (root.singleLine)
                root.accepted();
            else
                binding.insertText("\n");
        } else if ((event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab) && root.singleLine
                   && !(event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier))) {
            // A one-line field holds no tab: Tab and Shift+Tab move on to the next or previous field.
            event.accepted = true;
            const forward = event.key === Qt.Key_Tab && !(event.modifiers & Qt.ShiftModifier);
            const next = edit.nextItemInFocusChain(forward);
            if (next && next !== edit)
                next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason);
        } else if (event.key === Qt.Key_Backspace && !root.readOnly && edit.selectionStart === edit.selectionEnd
                   && edit.cursorPosition === 0) {
            event.accepted = binding.backspaceAtStart();
        } else if (event.matches(StandardKey.Paste)) {
            event.accepted = true;
            if (!root.readOnly)
                binding.paste();
        } else if (event.matches(StandardKey.Copy)) {
            event.accepted = true;
            binding.copy();
        } else if (event.matches(StandardKey.Cut)) {
            event.accepted = true;
            if (root.readOnly)
                binding.copy();
            else
                binding.cut();
        }
    }

    Flickable {
        id: viewport
        anchors.fill: parent
        clip: true
        interactive: false
        contentWidth: edit.width
        contentHeight: edit.height
        onContentXChanged: root.underlines?.relayout()
        onContentYChanged: root.underlines?.relayout()

        TextEdit {
            id: edit
            objectName: "field"
            width: root.maxLines === 1 ? Math.max(viewport.width, edit.implicitWidth) : viewport.width
            height: Math.max(viewport.height, edit.implicitHeight)
            leftPadding: root.leftPadding
            topPadding: root.topPadding
            rightPadding: root.rightPadding
            bottomPadding: root.bottomPadding
            textFormat: TextEdit.PlainText
            wrapMode: root.maxLines === 1 ? TextEdit.NoWrap : TextEdit.Wrap
            horizontalAlignment: root.textAlign
            verticalAlignment: root.maxLines === 1 ? TextEdit.AlignVCenter : TextEdit.AlignTop
            readOnly: root.readOnly
            // Tab from a field reaches the next one that takes typing.
            // A field made read-only while it has the focus keeps its place until the focus leaves.
            activeFocusOnTab: !root.readOnly || activeFocus
            selectByMouse: true
            persistentSelection: false
            color: root.style.color
            selectionColor: Theme.withAlpha(Theme.colors.accent, 0.3)
            selectedTextColor: root.style.color
            font.family: root.style.family
            font.pixelSize: root.style.size * root.ThemeScope.effectiveTextScale
            font.weight: root.style.weight
            font.letterSpacing: root.style.letterSpacing
            // The squeezing caret is drawn by its own layer.
            cursorDelegate: Item {}

            Keys.onPressed: event => root.handleKey(event)
            onTextChanged: root.report()
            onCursorPositionChanged: root.report()
            onSelectionStartChanged: root.report()
            onSelectionEndChanged: root.report()
            onInputMethodComposingChanged: root.report()
            onCursorRectangleChanged: root.ensureCaretVisible()

            HoverHandler {
                id: hover
                cursorShape: root.hoveredLink.length > 0 ? Qt.PointingHandCursor : Qt.IBeamCursor
            }
            TapHandler {
                onTapped: eventPoint => {
                    const character = root.characterAt(eventPoint.position);
                    if (character >= 0)
                        binding.openLinkAt(character);
                }
            }
        }
    }

    Text {
        objectName: "hint"
        anchors.fill: parent
        anchors.leftMargin: root.leftPadding
        anchors.topMargin: root.topPadding
        anchors.rightMargin: root.rightPadding
        anchors.bottomMargin: root.bottomPadding
        visible: root.hint.length > 0 && edit.length === 0 && edit.preeditText.length === 0
        text: root.hint
        elide: Text.ElideRight
        maximumLineCount: 1
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: root.maxLines === 1 ? Text.AlignVCenter : Text.AlignTop
        color: root.hintColor
        font: edit.font
    }

    Item {
        id: layerHost
        anchors.fill: parent
    }

    // Only a proofread field has the layer: the others never load the dictionaries.
    Loader {
        id: underlineLoader
        anchors.fill: parent
        active: root.proofread
        sourceComponent: ProofreadUnderlines {
            field: edit
            document: edit.textDocument
            text: edit.text
            caret: edit.activeFocus ? edit.cursorPosition : -1
            // Where the document's first line starts in the field: after the padding, and lower when a
            // single line is centred in a taller field.
            contentOrigin: {
                edit.height;
                edit.contentHeight;
                edit.topPadding;
                return Qt.point(edit.leftPadding, edit.positionToRectangle(0).y);
            }
            color: Theme.colors.error
            debounceInterval: root.proofreadDebounce
        }
    }

    AnimatedSqueezeCaret {
        id: caretLayer
        anchors.fill: parent
        anchors.leftMargin: root.leftPadding
        anchors.topMargin: root.topPadding
        anchors.rightMargin: root.rightPadding
        anchors.bottomMargin: root.bottomPadding
        field: edit
        color: root.caretColor
        caretHeight: root.caretHeight
        squeezePeriod: root.squeezePeriod
        holdInterval: root.holdInterval
        scroll: Qt.point(viewport.contentX, viewport.contentY)
    }

    // The selection handles: a stem the height of the line at each end of the selection, with a knob
    // above the start and below the end, and a finger-sized area around both.
    Repeater {
        model: root.selectionHandles ? [true, false] : []
        delegate: Item {
            id: handle
            required property bool modelData
            readonly property bool isStart: handle.modelData
            readonly property int position: handle.isStart ? edit.selectionStart : edit.selectionEnd
            readonly property rect caret: {
                edit.width;
                edit.text;
                return edit.positionToRectangle(handle.position);
            }
            readonly property bool dragging: handleArea.pressed
            // Where the pointer held the handle, against the caret point it moves.
            property point grab: Qt.point(0, 0)

            objectName: handle.isStart ? "selectionStartHandle" : "selectionEndHandle"
            visible: (edit.activeFocus && edit.selectionStart !== edit.selectionEnd) || handle.dragging
            opacity: handle.dragging && root.handleTakenOver ? 0 : 1
            x: handle.caret.x - viewport.contentX - 1
            y: handle.caret.y - viewport.contentY
            width: 2
            height: handle.caret.height

            Rectangle {
                anchors.fill: parent
                color: root.handleColor
            }
            Rectangle {
                x: -4
                y: handle.isStart ? -9 : parent.height - 1
                width: 10
                height: 10
                radius: 5
                color: root.handleColor
            }
            MouseArea {
                id: handleArea
                x: -15
                y: handle.isStart ? -22 : 0
                width: 32
                height: parent.height + 22
                onPressed: mouse => {
                    root.handleTakenOver = false;
                    const scene = handleArea.mapToItem(null, mouse.x, mouse.y);
                    const caretPoint = handle.mapToItem(null, 1, handle.height / 2);
                    handle.grab = Qt.point(scene.x - caretPoint.x, scene.y - caretPoint.y);
                    root.handleDragStarted(scene);
                }
                onPositionChanged: mouse => {
                    const scene = handleArea.mapToItem(null, mouse.x, mouse.y);
                    root.handleDragMoved(scene);
                    if (root.handleTakenOver)
                        return;
                    const p = edit.mapFromItem(null, scene.x - handle.grab.x, scene.y - handle.grab.y);
                    const at = edit.positionAt(p.x, p.y);
                    // A handle never crosses the other one: the selection keeps at least one character.
                    if (handle.isStart)
                        edit.select(edit.selectionEnd, Math.min(at, edit.selectionEnd - 1));
                    else
                        edit.select(edit.selectionStart, Math.max(at, edit.selectionStart + 1));
                }
                onReleased: root.handleDragEnded()
                onCanceled: root.handleDragEnded()
            }
        }
    }

    TextFieldBinding {
        id: binding
        controller: root.controller
        document: edit.textDocument
        singleLine: root.singleLine
        matchColor: root.matchColor
        activeMatchColor: root.activeMatchColor
        onApplyEdit: (removeStart, removeEnd, insert, base, extent) => {
            if (removeEnd > removeStart)
                edit.remove(removeStart, removeEnd);
            if (insert.length > 0)
                edit.insert(removeStart, insert);
            if (base === extent)
                edit.cursorPosition = extent;
            else
                edit.select(base, extent);
        }
    }

    Component.onCompleted: binding.fieldReady(edit.text)
}
