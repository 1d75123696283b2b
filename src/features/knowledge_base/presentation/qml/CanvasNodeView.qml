import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.TextInput
import Quelta.KnowledgeEditor

// One node of the canvas at its place in the view: its frame, its content (a block card, a shape, an
// ink stroke or the plain box of a node of a kind this version does not know) and, while it is selected, its resize and connect handles. A tap selects it (and puts the
// caret into its text), a drag moves it.
Item {
    id: node

    required property string nodeId
    required property string kind
    required property real surfaceX
    required property real surfaceY
    required property real surfaceWidth
    required property real surfaceHeight
    required property real stack
    required property bool isTextCard
    required property string nodeText
    required property string textType
    required property string previewIcon
    required property string previewText
    required property string shapeKind
    required property var colorValue
    required property var fillColorValue
    required property var inkPoints
    required property real strokeWidth

    property Item canvas
    property CanvasEditorModel editor

    readonly property var colors: node.canvas.colors
    readonly property var scheme: node.canvas.scheme
    readonly property real zoom: node.editor.zoom
    readonly property bool selected: node.editor.selectedId === node.nodeId
    readonly property bool framed: node.kind === "shape" || node.kind === "unknown"
                                   || (node.kind === "block" && !node.isTextCard)
    readonly property bool sticky: node.shapeKind === "sticky"
    readonly property Item textField: content.item ? content.item.field || null : null
    readonly property bool editing: node.textField !== null && node.textField.activeFocus

    function argb(value, fallback) {
        if (value === undefined || value < 0)
            return fallback
        return Qt.rgba(((value >>> 16) & 255) / 255, ((value >>> 8) & 255) / 255, (value & 255) / 255,
                       ((value >>> 24) & 255) / 255)
    }

    x: node.surfaceX * node.zoom + node.editor.translateX
    y: node.surfaceY * node.zoom + node.editor.translateY
    width: node.surfaceWidth * node.zoom
    height: node.surfaceHeight * node.zoom
    z: node.stack

    BoxShadow {
        visible: node.framed
        anchors.fill: parent
        radius: 12 * node.zoom
        blur: 10
        offsetY: 2
        color: Theme.faded(node.colors.shadow, Theme.Soft)
    }
    Rectangle {
        visible: node.framed
        anchors.fill: parent
        radius: 12 * node.zoom
        color: node.colors.surface
    }

    // Shapes and ink are painted only where the node is in view.
    CanvasNodePaintItem {
        visible: node.kind === "shape" || node.kind === "ink"
        x: Math.max(0, -node.x)
        y: Math.max(0, -node.y)
        width: Math.max(0, Math.min(node.width, node.canvas.width - node.x) - x)
        height: Math.max(0, Math.min(node.height, node.canvas.height - node.y) - y)
        nodeX: -x
        nodeY: -y
        nodeWidth: node.surfaceWidth
        nodeHeight: node.surfaceHeight
        zoom: node.zoom
        shapeKind: node.kind === "shape" ? node.shapeKind : ""
        points: node.inkPoints
        strokeWidth: node.strokeWidth
        outlineColor: node.kind === "shape" ? node.argb(node.colorValue, node.scheme.outline)
                                            : node.argb(node.colorValue, node.scheme.onSurface)
        fillColor: node.argb(node.fillColorValue, node.sticky ? "#FFFFF3B0" : "transparent")
    }

    // The content at surface size, scaled by the camera: text stays sharp at every zoom.
    Item {
        width: node.surfaceWidth
        height: node.surfaceHeight
        clip: node.framed
        transform: Scale { xScale: node.zoom; yScale: node.zoom }
        Loader {
            id: content
            anchors.fill: parent
            sourceComponent: node.kind === "shape" ? shapeText
                             : node.kind === "ink" ? null
                             : node.kind === "unknown" ? unsupported
                             : node.isTextCard ? cardText : preview
        }
    }

    // The texts are the shared caret field over a plain controller of their own: the node's text comes in
    // when it differs from the field's (undo, redo, content from elsewhere), and each edit goes out.
    Component {
        id: cardText
        Item {
            readonly property Item field: box.field
            readonly property SqueezeCaretField caretField: box
            readonly property int size: node.textType === "heading1" ? 24 : node.textType === "heading2" ? 20
                                        : node.textType === "heading3" ? 17 : 14
            SqueezeCaretField {
                id: box
                objectName: "cardField"
                anchors.fill: parent
                leftPadding: 12
                rightPadding: 12
                // Line height 1.5: the first line's half-leading above, the last one's below.
                topPadding: 12 + parent.size * 0.25
                bottomPadding: 12 + parent.size * 0.25
                style: EditorLook.style(Theme.text.bodyLarge, parent.size,
                                        node.textType.startsWith("heading") ? 700 : 400, node.colors.textPrimary)
                caretColor: node.colors.textPrimary
                caretHeight: parent.size
                hint: node.canvas.russian ? "Введите что-нибудь…" : "Type something…"
                hintColor: node.colors.textTertiary
                proofread: true
                Component.onCompleted: BlockFormatting.applyExternalText(box.activeController, node.nodeText)
                Connections {
                    target: node
                    function onNodeTextChanged() { BlockFormatting.applyExternalText(box.activeController, node.nodeText) }
                }
                Connections {
                    target: box.activeController
                    function onChanged() {
                        if (box.activeController.text !== node.nodeText)
                            node.editor.setCardText(node.nodeId, box.activeController.text)
                    }
                }
            }
        }
    }
    Component {
        id: shapeText
        Item {
            readonly property Item field: box.field
            readonly property SqueezeCaretField caretField: box
            SqueezeCaretField {
                id: box
                objectName: "shapeField"
                anchors.centerIn: parent
                width: parent.width - 16
                height: implicitHeight
                textAlign: TextEdit.AlignHCenter
                style: EditorLook.style(Theme.text.bodyMedium, Theme.text.bodyMedium.size, Theme.text.bodyMedium.weight,
                                        node.sticky ? "#DD000000" : node.scheme.onSurface)
                caretColor: box.style.color
                caretHeight: 16
                proofread: true
                Component.onCompleted: BlockFormatting.applyExternalText(box.activeController, node.nodeText)
                Connections {
                    target: node
                    function onNodeTextChanged() { BlockFormatting.applyExternalText(box.activeController, node.nodeText) }
                }
                Connections {
                    target: box.activeController
                    function onChanged() {
                        if (box.activeController.text !== node.nodeText)
                            node.editor.setShapeText(node.nodeId, box.activeController.text)
                    }
                }
            }
            // The hint is centred like the text.
            Text {
                visible: box.field.length === 0 && box.field.preeditText.length === 0
                anchors.centerIn: parent
                text: node.canvas.russian ? "Текст" : "Text"
                font: box.field.font
                color: node.sticky ? "#80000000" : node.colors.textTertiary
            }
        }
    }
    Component {
        id: unsupported
        Row {
            objectName: "unsupportedNode"
            spacing: 8
            padding: 12
            Icon {
                name: "help_outline"
                size: 20
                color: node.colors.textSecondary
            }
            StyledText {
                width: node.surfaceWidth - 24 - 28
                style: Theme.text.bodySmall
                color: node.colors.textSecondary
                text: node.canvas.russian ? "Неподдерживаемый элемент — содержимое будет сохранено"
                                          : "Unsupported item — its content will be kept"
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
            }
        }
    }
    Component {
        id: preview
        Row {
            spacing: 8
            padding: 12
            Icon {
                name: node.previewIcon
                iconStyle: Icons.Outlined
                size: 20
                color: node.colors.textSecondary
            }
            StyledText {
                width: node.surfaceWidth - 24 - 28
                style: Theme.text.bodySmall
                color: node.colors.textSecondary
                text: node.previewText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
    }

    // Taps and drags on the whole box; while its text has the caret the text takes them.
    MouseArea {
        id: area
        objectName: "nodeArea"
        anchors.fill: parent
        property point last
        property point start
        property bool dragging: false
        onPressed: mouse => {
            if (node.editing) {
                mouse.accepted = false
                return
            }
            const p = mapToItem(null, mouse.x, mouse.y)
            area.last = Qt.point(p.x, p.y)
            area.start = area.last
            area.dragging = false
        }
        onPositionChanged: mouse => {
            const p = mapToItem(null, mouse.x, mouse.y)
            if (!area.dragging) {
                if (Math.abs(p.x - area.start.x) + Math.abs(p.y - area.start.y) < 4)
                    return
                area.dragging = true
                node.canvas.forceActiveFocus()
                node.editor.nodeDragStart(node.nodeId)
            }
            node.editor.nodeDragMove(node.nodeId, p.x - area.last.x, p.y - area.last.y)
            area.last = Qt.point(p.x, p.y)
        }
        onReleased: mouse => {
            if (area.dragging) {
                area.dragging = false
                node.editor.nodeDragEnd()
                return
            }
            node.editor.select(node.nodeId)
            const field = node.textField
            if (field) {
                const p = mapToItem(field, mouse.x, mouse.y)
                field.forceActiveFocus()
                field.cursorPosition = field.positionAt(p.x, p.y)
            }
        }
        onCanceled: {
            if (area.dragging) {
                area.dragging = false
                node.editor.nodeDragEnd()
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        radius: (node.framed ? 12 : 8) * node.zoom
        border.width: node.selected ? (node.framed ? 1.6 : 1.5) * node.zoom : 0
        border.color: node.colors.accent
    }

    CanvasHandleDot {
        objectName: "resizeHandle"
        visible: node.selected
        colors: node.colors
        icon: "open_in_full"
        x: node.width + 7 - width
        // Below the connect handle on very flat nodes, so that both can be taken.
        y: Math.max(node.height + 7 - height, 11)
        started: () => node.editor.resizeStart()
        moved: (dx, dy) => node.editor.resizeMove(node.nodeId, dx, dy)
        ended: () => node.editor.resizeEnd()
    }
    CanvasHandleDot {
        objectName: "connectHandle"
        visible: node.selected
        colors: node.colors
        icon: "add_link"
        x: node.width + 7 - width
        y: -7
        started: (windowX, windowY) => {
            const p = node.canvas.mapFromItem(null, windowX, windowY)
            node.editor.connectStart(node.nodeId, p.x, p.y)
        }
        moved: (dx, dy) => node.editor.connectMove(dx, dy)
        ended: () => node.editor.connectEnd()
    }
}
