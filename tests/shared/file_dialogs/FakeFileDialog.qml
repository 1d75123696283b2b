import QtQuick

// Stands in for FileDialog: records what it was opened with; the test answers it.
QtObject {
    property string title
    property bool saving
    property string extension
    property url currentFolder
    property url selectedFile
    property string proposedName
    property var parentWindow
    property bool opened: false

    signal accepted()
    signal rejected()

    function open() { opened = true }
}
