import QtQuick
import QtQuick.Templates as T
import Quelta.Theme
import Quelta.Shared
import Quelta.Navigation

// The frame of anchored menus and panels: placed next to a window point, kept on screen, grown from the
// anchor, closed with no result by Escape or a click outside it. `finish(value)` closes it with a result.
T.Popup {
    id: popup

    // Window coordinates of the point the popup opens at.
    property point anchorPoint
    property real minWidth: 170
    property real maxWidth: 250
    // Panels draw at the user's interface scale; menus do not.
    property bool scaled: false
    // The one view inside the frame; it is laid out at the frame's width and asked for its implicit size.
    property Item content: null
    readonly property Item holder: holderItem
    // Called once, with the chosen value or undefined when dismissed.
    property var resultHandler: null

    readonly property real uiScale: popup.scaled ? NavigationRules.clampUiScale(ViewUtils.uiScale) : 1
    readonly property size screen: Qt.size(parent ? parent.width : 0, parent ? parent.height : 0)
    // The popup's size and place in its own (scaled) units.
    readonly property size unitSize: Qt.size(frame.width, frame.height)
    readonly property point unitPosition: NavigationRules.popupPosition(
        Qt.point(anchorPoint.x / uiScale, anchorPoint.y / uiScale),
        Qt.size(screen.width / uiScale, screen.height / uiScale), unitSize)
    readonly property point origin: NavigationRules.scaleOrigin(anchorPoint, screen)
    property real growth: 1
    property var result: undefined
    property bool reported: false

    function finish(value) {
        popup.result = value
        popup.close()
    }

    parent: T.Overlay.overlay
    modal: true
    dim: false
    focus: true
    padding: 0
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    x: popup.unitPosition.x * popup.uiScale
    y: popup.unitPosition.y * popup.uiScale
    width: frame.width * popup.uiScale
    height: frame.height * popup.uiScale

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 160; easing.type: Easing.OutCubic }
        NumberAnimation { property: "growth"; from: 0.92; to: 1; duration: 160; easing.type: Easing.OutBack }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 160; easing.type: Easing.InCubic }
        NumberAnimation { property: "growth"; from: 1; to: 0.92; duration: 160; easing.type: Easing.InBack }
    }

    onContentChanged: {
        if (popup.content) {
            popup.content.parent = holderItem
            popup.content.width = Qt.binding(() => holderItem.width)
            popup.content.height = Qt.binding(() => holderItem.height)
        }
    }

    onClosed: {
        if (!popup.reported) {
            popup.reported = true
            if (popup.resultHandler)
                popup.resultHandler(popup.result)
        }
        popup.destroy()
    }

    background: null
    contentItem: Item {
        Item {
            id: frame
            objectName: "anchoredFrame"
            readonly property real naturalWidth: popup.content ? popup.content.implicitWidth : 0
            readonly property real naturalHeight: popup.content ? popup.content.implicitHeight : 0
            width: Math.min(Math.max(popup.minWidth, Math.min(popup.maxWidth, frame.naturalWidth)),
                            popup.screen.width / popup.uiScale - 16)
            height: Math.min(frame.naturalHeight, popup.screen.height / popup.uiScale - 16)
            transform: [
                Scale {
                    origin.x: (popup.origin.x + 1) / 2 * frame.width
                    origin.y: (popup.origin.y + 1) / 2 * frame.height
                    xScale: popup.growth
                    yScale: popup.growth
                },
                Scale { xScale: popup.uiScale; yScale: popup.uiScale }
            ]

            BoxShadow {
                anchors.fill: parent
                radius: 12
                color: Qt.rgba(0, 0, 0, 0.38)
                blur: 12
                offsetY: 4
            }
            Rectangle {
                anchors.fill: parent
                radius: 12
                color: Theme.colors.surface
                border.width: 1
                border.color: Theme.faded(Theme.colors.border, Theme.Soft)
            }
            Item {
                id: holderItem
                anchors.fill: parent
                clip: true
            }
        }
    }
}
