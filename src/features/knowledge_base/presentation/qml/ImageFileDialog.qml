import QtQuick
import QtQuick.Dialogs

// The dialog that picks one image file for an image block.
FileDialog {
    fileMode: FileDialog.OpenFile
    nameFilters: ["Images (*.png *.jpg *.jpeg *.gif *.webp *.bmp)"]
}
