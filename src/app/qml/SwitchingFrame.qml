import QtQuick
import Quelta.Theme

// Shown while the account switches: the old account's views are gone, the new one's not built yet.
Rectangle {
    objectName: "switchingFrame"
    color: Theme.colors.background

    LoadingIndicator {
        anchors.centerIn: parent
    }
}
