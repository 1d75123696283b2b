pragma ComponentBehavior: Bound
import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.KnowledgeEditor

// The editor of a page in canvas mode: cards, shapes, ink and edges on a surface the user pans and
// zooms. It reads the page's content once when it opens and hands every change out as the whole
// document through `contentChangedAction`. Everything is drawn in view coordinates through the camera.
Item {
    id: canvas
    objectName: "canvasEditor"

    // The page's stored content, read when the editor opens.
    property string content: ""
    // function(text): the document after each change.
    property var contentChangedAction: null
    property var colors: Theme.colors
    property var scheme: Theme.theme.scheme
    property bool compact: false
    property bool russian: false

    readonly property CanvasEditorModel editor: model
    readonly property Item nodeLayer: nodes

    // The item of a node on screen, or null.
    function nodeItem(id) {
        for (let i = 0; i < nodes.count; ++i) {
            const item = nodes.itemAt(i)
            if (item && item.nodeId === id)
                return item
        }
        return null
    }

    clip: true
    Component.onCompleted: {
        model.setViewportSize(canvas.width, canvas.height)
        model.open(canvas.content)
    }
    onWidthChanged: model.setViewportSize(canvas.width, canvas.height)
    onHeightChanged: model.setViewportSize(canvas.width, canvas.height)

    CanvasEditorModel {
        id: model
        russian: canvas.russian
        onContentOut: text => {
            if (canvas.contentChangedAction)
                canvas.contentChangedAction(text)
        }
    }

    CanvasGridItem {
        anchors.fill: parent
        editor: model
        dotColor: canvas.colors.canvasDot
    }

    // The empty surface: with the select tool a tap clears the selection and a drag pans; with the
    // pen a drag draws. The wheel zooms about the pointer.
    MouseArea {
        id: background
        objectName: "canvasBackground"
        anchors.fill: parent
        property point last
        property bool moved: false
        // Where the view stood at the press: a pinch that a second finger starts takes back the pan the
        // first finger made before it.
        property point pressTranslation
        onPressed: mouse => {
            background.last = Qt.point(mouse.x, mouse.y)
            background.moved = false
            background.pressTranslation = Qt.point(model.translateX, model.translateY)
            canvas.forceActiveFocus()
            if (model.tool === 1)
                model.inkStart(mouse.x, mouse.y)
        }
        onPositionChanged: mouse => {
            if (model.tool === 1) {
                model.inkMove(mouse.x, mouse.y)
                return
            }
            if (!background.moved && Math.abs(mouse.x - background.last.x) + Math.abs(mouse.y - background.last.y) < 4)
                return
            background.moved = true
            model.panBy(mouse.x - background.last.x, mouse.y - background.last.y)
            background.last = Qt.point(mouse.x, mouse.y)
        }
        onReleased: {
            if (model.tool === 1)
                model.inkEnd()
            else if (background.moved)
                model.persistCamera()
            else
                model.select("")
        }
        onWheel: wheel => {
            model.wheelAt(wheel.x, wheel.y, wheel.angleDelta.y !== 0 ? wheel.angleDelta.y : wheel.pixelDelta.y)
        }
    }
    PinchHandler {
        id: pinch
        objectName: "canvasPinch"
        target: null
        enabled: model.tool === 0
        onActiveChanged: {
            if (pinch.active) {
                if (background.moved) {
                    model.panBy(background.pressTranslation.x - model.translateX,
                                background.pressTranslation.y - model.translateY)
                    background.moved = false
                }
                model.pinchStart()
            } else
                model.persistCamera()
        }
        onActiveScaleChanged: {
            if (pinch.active)
                model.pinchMove(pinch.centroid.position.x, pinch.centroid.position.y, pinch.activeScale)
        }
    }

    CanvasEdgesItem {
        anchors.fill: parent
        editor: model
        edgeColor: canvas.colors.textSecondary
        previewColor: Theme.faded(canvas.colors.textSecondary, Theme.Medium)
        inkColor: canvas.colors.textPrimary
    }

    Item {
        id: nodeRoot
        anchors.fill: parent
        Repeater {
            id: nodes
            model: model.nodes
            delegate: CanvasNodeView {
                canvas: canvas
                editor: model
            }
        }
    }

    CanvasToolbar {
        objectName: "canvasToolbar"
        editor: model
        colors: canvas.colors
        horizontal: canvas.compact
        x: canvas.compact ? (canvas.width - width) / 2 : 16
        y: canvas.compact ? canvas.height - height - 16 : (canvas.height - height) / 2
    }
}
