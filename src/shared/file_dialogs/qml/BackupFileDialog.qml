import QtQuick
import QtQuick.Dialogs

// The dialog that picks a backup file to write (`saving`) or to read; only files of `extension` are listed.
FileDialog {
    property bool saving: false
    property string extension: "json"
    // The file name offered for saving.
    property string proposedName

    fileMode: saving ? FileDialog.SaveFile : FileDialog.OpenFile
    nameFilters: [extension.toUpperCase() + " (*." + extension + ")"]
    defaultSuffix: extension
}
