import QtQuick
import Quelta.Theme
import Quelta.SyncSettings
import SyncGallery

// The sync settings page over the test's view model, as a phone-sized window shows it.
Rectangle {
    id: gallery
    objectName: "gallery"
    width: 460
    height: 1180
    color: Theme.colors.background

    SyncSettingsPage {
        id: page
        objectName: "page"
        anchors.fill: parent
        makeModel: owner => GalleryModels.make(owner)
        backAction: () => {}
    }
}
