import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.KnowledgeEditor

// An image block: a placeholder that picks an image, a loading or retry status, or the image centred at
// its stored share of the width with replace and delete buttons and a resize handle on either side.
Item {
    id: root

    // The block marquee leaves presses here to the block's own drags, resizes and cells.
    readonly property bool keepsOwnPress: true
    property var blockValue
    property KnowledgeEditorModel editor
    property var colors: Theme.colors
    // The dialog component that picks a file: an object with `open()`, `selectedFile`, `accepted()` and
    // `rejected()`.
    property Component fileDialog: null
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property ImageBlockModel image: imageModel
    readonly property real available: root.width
    readonly property bool showsImage: imageModel.phase === 2 && bytesView.valid
    property bool hovered: false

    objectName: "imageBlock"
    implicitHeight: 8 + (root.showsImage ? frame.height : 96) + 8

    ImageBlockModel {
        id: imageModel
        editor: root.editor
        block: root.blockValue
        russian: root.russian
    }
    Component {
        id: defaultDialog
        ImageFileDialog {}
    }

    function pick() {
        if (!imageModel.beginPick())
            return
        const dialog = (root.fileDialog || defaultDialog).createObject(root)
        if (!dialog) {
            imageModel.pickCancelled()
            return
        }
        dialog.accepted.connect(() => {
            imageModel.filePicked(dialog.selectedFile)
            dialog.destroy()
        })
        dialog.rejected.connect(() => {
            imageModel.pickCancelled()
            dialog.destroy()
        })
        dialog.open()
    }

    // The placeholder of the empty, loading and missing phases.
    Rectangle {
        id: placeholder
        objectName: "imagePlaceholder"
        visible: !root.showsImage
        y: 8
        width: root.width
        height: 96
        radius: 8
        color: Theme.faded(root.colors.subtleFill, Theme.Soft)
        border.width: 1
        border.color: Theme.faded(root.colors.border, Theme.Tint)
        readonly property bool busy: imageModel.phase === 1 || (imageModel.phase !== 3 && imageModel.picking)
        readonly property string label: placeholder.busy ? (root.russian ? "Загрузка…" : "Loading...")
            : imageModel.phase === 3 ? (root.russian ? "Изображение ещё не загружено — нажмите, чтобы повторить"
                                                     : "Image not downloaded yet — tap to retry")
            : (root.russian ? "Добавить изображение" : "Add image")
        Row {
            anchors.centerIn: parent
            spacing: 8
            Item {
                width: 20
                height: 20
                anchors.verticalCenter: parent.verticalCenter
                Icon {
                    visible: !placeholder.busy
                    anchors.centerIn: parent
                    name: imageModel.phase === 3 ? "broken_image" : "image"
                    size: 20
                    color: root.colors.textSecondary
                }
                ProgressRing {
                    visible: placeholder.busy
                    anchors.centerIn: parent
                    width: 18
                    height: 18
                    strokeWidth: 2
                    value: 0.25
                    color: root.colors.textSecondary
                    RotationAnimation on rotation {
                        // Picking a new image over one shown hides the placeholder: a spin under it would
                        // still ask for a frame on every tick.
                        running: placeholder.busy && placeholder.visible
                        from: 0
                        to: 360
                        duration: 900
                        loops: Animation.Infinite
                    }
                }
            }
            StyledText {
                objectName: "imageStatus"
                anchors.verticalCenter: parent.verticalCenter
                text: placeholder.label
                style: Theme.text.bodyMedium
                color: root.colors.textSecondary
            }
        }
        MouseArea {
            anchors.fill: parent
            enabled: !placeholder.busy
            cursorShape: Qt.PointingHandCursor
            onClicked: imageModel.phase === 3 ? imageModel.retry() : root.pick()
        }
    }

    Item {
        id: frame
        objectName: "imageFrame"
        visible: root.showsImage
        readonly property real shownWidth: imageModel.shownWidthFor(root.available, imageModel.fraction,
                                                                    imageModel.dragWidth)
        y: 8
        x: (root.width - width) / 2
        width: frame.shownWidth
        height: Math.min(480, frame.shownWidth * bytesView.aspect)

        HoverHandler { onHoveredChanged: root.hovered = hovered }

        ImageBytesView {
            id: bytesView
            objectName: "imageView"
            anchors.fill: parent
            bytes: imageModel.bytes
            radius: 8
        }
        Row {
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 6
            spacing: 4
            Repeater {
                model: [
                    { name: "imageReplace", icon: "swap_horiz", tip: root.russian ? "Заменить" : "Replace" },
                    { name: "imageDelete", icon: "close", tip: root.russian ? "Удалить" : "Delete" }
                ]
                delegate: Rectangle {
                    id: button
                    required property var modelData
                    required property int index
                    objectName: modelData.name
                    width: 30
                    height: 30
                    radius: 15
                    color: Qt.rgba(0, 0, 0, 0.45)
                    opacity: button.index === 0 && imageModel.picking ? 0.5 : 1
                    Icon {
                        anchors.centerIn: parent
                        name: button.modelData.icon
                        size: 16
                        color: "white"
                    }
                    MouseArea {
                        id: buttonArea
                        anchors.fill: parent
                        hoverEnabled: true
                        enabled: button.index !== 0 || !imageModel.picking
                        cursorShape: Qt.PointingHandCursor
                        onClicked: button.index === 0 ? root.pick() : imageModel.deleteBlock()
                    }
                    Accessible.name: button.modelData.tip
                }
            }
        }
        Repeater {
            model: 2
            delegate: Item {
                id: handle
                required property int index
                readonly property bool isLeft: handle.index === 0
                objectName: handle.isLeft ? "imageResizeLeft" : "imageResizeRight"
                x: handle.isLeft ? 4 : frame.width - 4 - width
                anchors.verticalCenter: parent.verticalCenter
                width: 20
                height: 48
                Rectangle {
                    anchors.centerIn: parent
                    width: 6
                    height: 48
                    radius: 3
                    color: Qt.rgba(0, 0, 0, 0.45)
                    border.width: 1
                    border.color: Theme.faded("white", Theme.Soft)
                    opacity: root.hovered || imageModel.dragWidth >= 0 ? 1 : 0
                    Behavior on opacity { NumberAnimation { duration: 120 } }
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.SizeHorCursor
                    preventStealing: true
                    property real lastX: 0
                    onPressed: mouse => {
                        lastX = mapToItem(root, mouse.x, 0).x
                        imageModel.startResize(root.available)
                    }
                    onPositionChanged: mouse => {
                        const x = mapToItem(root, mouse.x, 0).x
                        imageModel.updateResize(x - lastX, handle.isLeft, root.available)
                        lastX = x
                    }
                    onReleased: imageModel.endResize(root.available)
                    onCanceled: imageModel.endResize(root.available)
                }
            }
        }
    }
}
