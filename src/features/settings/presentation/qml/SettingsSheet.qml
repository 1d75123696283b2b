import QtQuick
import QtQuick.Templates as T
import Quelta.Theme
import Quelta.Shared

// The modal bottom sheet of the settings screen: surface colour, rounded top corners, the handle and a
// bold title above the caller's content. `finish(value)` closes it with a result; `resultHandler` gets
// the result, or undefined when it was dismissed.
T.Popup {
    id: sheet

    property string title
    property var resultHandler: null
    property var result: undefined
    default property alias content: body.data

    function finish(value) {
        sheet.result = value
        sheet.close()
    }

    parent: T.Overlay.overlay
    modal: true
    dim: true
    focus: true
    padding: 0
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    width: parent ? Math.min(parent.width, 640) : 0
    height: Math.min(column.implicitHeight + 32, parent ? parent.height * 0.9 : 0)
    x: parent ? (parent.width - width) / 2 : 0
    y: (parent ? parent.height : 0) - height
    background: Rectangle {
        color: Theme.colors.surface
        radius: 20
        Rectangle {
            width: parent.width
            height: 20
            anchors.bottom: parent.bottom
            color: parent.color
        }
    }
    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.45) }

    onClosed: {
        const handler = sheet.resultHandler
        const value = sheet.result
        sheet.destroy()
        if (handler)
            handler(value)
    }

    contentItem: Item {
        Column {
            id: column
            x: 16
            y: 12
            width: parent.width - 32
            spacing: 12
            BottomSheetHandle { anchors.horizontalCenter: parent.horizontalCenter }
            StyledText {
                width: parent.width
                text: sheet.title
                style: Theme.text.titleLarge
                font.weight: Font.Bold
            }
            Column {
                id: body
                width: parent.width
                spacing: 8
            }
        }
    }
}
