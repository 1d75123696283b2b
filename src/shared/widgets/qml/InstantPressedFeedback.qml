import QtQuick
import Quelta.Theme
import Quelta.Shared

// The pressed highlight and short delayed action of every tappable row, tile and card.
Item {
    id: root

    default property alias content: holder.data
    // Called 40 ms after a tap, if still set then and the view still exists.
    property var tapAction: null
    // Called with the press position on first contact.
    property var tapDownAction: null
    property real radius: 0
    property color highlightColor: Theme.colors.pressedHighlight
    property alias minPressed: feedback.minPressed
    property alias tapDelay: feedback.tapDelay
    readonly property bool pressed: feedback.pressed

    PressedFeedback {
        id: feedback
        onTapped: {
            if (root.tapAction)
                root.tapAction()
        }
    }

    Item {
        id: holder
        anchors.fill: parent
    }

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: root.highlightColor
        visible: feedback.pressed
    }

    MouseArea {
        id: area

        property bool cancelled: false

        anchors.fill: parent
        hoverEnabled: false
        onPressed: mouse => {
            cancelled = false
            feedback.tapDown()
            if (root.tapDownAction)
                root.tapDownAction(Qt.point(mouse.x, mouse.y))
        }
        onPositionChanged: mouse => {
            if (!cancelled && !area.contains(Qt.point(mouse.x, mouse.y))) {
                cancelled = true
                feedback.tapCancel()
            }
        }
        onReleased: {
            if (cancelled)
                return
            feedback.tapUp()
            if (root.tapAction)
                feedback.tap()
        }
        onCanceled: {
            cancelled = true
            feedback.tapCancel()
        }
    }
}
