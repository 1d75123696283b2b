import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.TextInput
import Quelta.KnowledgeEditor

// Find in page: the query field, the counter (3/12) and previous, next and close. Escape closes, Enter
// steps forward and Shift+Enter back, Ctrl+F selects the query.
Rectangle {
    id: root

    property KnowledgeEditorModel editor: null
    property bool compact: false
    property var colors: Theme.colors
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property TextEdit field: query.field
    property int seenFocusRequest: -1

    implicitWidth: 360
    implicitHeight: 44
    radius: 12
    color: root.colors.elevatedSurface
    border.width: 1
    border.color: root.colors.border

    function takeFocus() {
        query.field.forceActiveFocus()
        query.field.selectAll()
    }
    function syncFocusRequest() {
        if (root.ready && root.editor && root.editor.findFocusRequest !== root.seenFocusRequest) {
            root.seenFocusRequest = root.editor.findFocusRequest
            root.takeFocus()
        }
    }
    // The field takes the last query once it is set up (its binding starts it empty).
    property bool ready: false
    Component.onCompleted: Qt.callLater(() => {
        query.field.text = root.editor ? root.editor.findQuery : ""
        root.ready = true
        root.syncFocusRequest()
    })
    Connections {
        target: root.editor
        function onFindChanged() { root.syncFocusRequest() }
    }

    BoxShadow {
        z: -1
        anchors.fill: parent
        radius: root.radius
        color: root.colors.shadow
        blur: 12
        offsetY: 3
    }

    // The bar's keys, before the field sees them.
    function handleKey(key, modifiers) {
        if (key === Qt.Key_Escape) {
            root.editor.closeFind()
        } else if (key === Qt.Key_F && (modifiers & Qt.ControlModifier)) {
            query.field.selectAll()
        } else if (key === Qt.Key_Return || key === Qt.Key_Enter) {
            if (modifiers & Qt.ShiftModifier)
                root.editor.findPrevious()
            else
                root.editor.findNext()
        } else {
            return false
        }
        return true
    }
    KeyInterceptor {
        target: query.field
        handler: (key, modifiers, autoRepeat) => root.handleKey(key, modifiers)
    }

    Icon {
        id: glyph
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        name: "search"
        iconStyle: Icons.Round
        size: 20
        color: root.colors.textTertiary
    }
    SqueezeCaretField {
        id: query
        objectName: "findQuery"
        anchors.left: glyph.right
        anchors.leftMargin: 8
        anchors.right: counter.left
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        maxLines: 1
        style: Theme.text.bodyMedium
        caretColor: root.colors.textPrimary
        caretHeight: 16
        proofread: false
        hint: root.russian ? "Поиск по заметке" : "Find in note"
        hintColor: root.colors.textTertiary
    }
    Connections {
        target: query.field
        function onTextChanged() {
            // A bar going away empties its field; the query stays for the next time.
            if (root.ready && root.editor && root.editor.findOpen)
                root.editor.setFindQuery(query.field.text)
        }
    }
    StyledText {
        id: counter
        objectName: "findCounter"
        anchors.right: actions.left
        anchors.verticalCenter: parent.verticalCenter
        width: 54
        height: 32
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignRight
        maximumLineCount: 1
        style: Theme.text.bodySmall
        color: root.colors.textSecondary
        text: root.editor ? root.editor.findCounter : ""
    }
    Row {
        id: actions
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        Repeater {
            model: [
                { name: "findPrevious", icon: "keyboard_arrow_up", en: "Previous match", ru: "Предыдущее совпадение", step: -1 },
                { name: "findNext", icon: "keyboard_arrow_down", en: "Next match", ru: "Следующее совпадение", step: 1 },
                { name: "findClose", icon: "close", en: "Close", ru: "Закрыть", step: 0 }
            ]
            delegate: Item {
                id: action
                required property var modelData
                readonly property bool active: action.modelData.step === 0
                                               || (root.editor !== null && root.editor.findMatchCount > 0)
                objectName: action.modelData.name
                width: 32
                height: 32
                Icon {
                    anchors.centerIn: parent
                    name: action.modelData.icon
                    iconStyle: Icons.Round
                    size: 20
                    color: action.active ? root.colors.textPrimary : "#9E9E9E"
                }
                HoverHandler { id: hover }
                HoverTip {
                    shown: hover.hovered
                    text: root.russian ? action.modelData.ru : action.modelData.en
                }
                TapHandler {
                    enabled: action.active
                    onTapped: {
                        if (action.modelData.step < 0)
                            root.editor.findPrevious()
                        else if (action.modelData.step > 0)
                            root.editor.findNext()
                        else
                            root.editor.closeFind()
                    }
                }
            }
        }
    }
}
