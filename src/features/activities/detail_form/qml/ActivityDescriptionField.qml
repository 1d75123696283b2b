import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.TextInput
import Quelta.ActivityDetail

// The activity's description: 2 to 16 visible lines wide, 3 to 10 narrow; longer text scrolls inside
// the field without overscroll. Line breaks are allowed.
Item {
    id: root

    property TextEditingController controller: null
    readonly property bool wide: root.Window.window ? ViewUtils.isDesktopOverlay(root.Window.window.width) : false
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property int minLines: root.wide ? 2 : 3
    readonly property int maxLines: root.wide ? 16 : 10
    readonly property string text: shell.activeController ? shell.activeController.text : ""
    readonly property Item input: shell.field
    readonly property real lineHeight: Math.max(1, fontMetrics.lineSpacing)
    readonly property int shownLines: Math.max(root.minLines, Math.min(root.maxLines, shell.field.lineCount))
    // The field's own scrolling view.
    readonly property Flickable viewport: shell.field.parent ? shell.field.parent.parent : null

    implicitHeight: root.shownLines * root.lineHeight

    FontMetrics {
        id: fontMetrics
        font: shell.field.font
    }

    SqueezeCaretField {
        id: shell
        objectName: "descriptionField"
        anchors.fill: parent
        controller: root.controller
        style: Theme.text.bodyMedium
        caretHeight: 16
        hintColor: Theme.colors.textTertiary
        maxLines: root.maxLines
        hint: root.russian ? "Введите описание" : "Enter description"
        proofread: true
    }

    WheelHandler {
        target: null
        onWheel: event => {
            const view = root.viewport
            if (!view)
                return
            const most = Math.max(0, view.contentHeight - view.height)
            view.contentY = Math.max(0, Math.min(most, view.contentY - event.angleDelta.y / 120 * root.lineHeight * 3))
        }
    }
}
