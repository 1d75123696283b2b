import QtQuick
import Quelta.Theme
import Quelta.Shared

// The compact activities page's header: the title shrunk to fit, the templates button, the mode picker
// and, when the page can open the settings, the settings button.
Item {
    id: header

    // () → nothing, or null: no settings button.
    property var openSettings: null
    property Item modePicker: null
    property Item templatesButton: null
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")

    objectName: "mobileActivitiesHeader"
    implicitHeight: 56

    StyledText {
        id: title
        objectName: "mobileHeaderTitle"
        anchors.left: parent.left
        anchors.right: trailing.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        style: Theme.theme.pageTitle(true)
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 12
        elide: Text.ElideNone
        text: header.russian ? "Активности" : "Activities"
    }
    Row {
        id: trailing
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        Item {
            id: templatesSlot
            width: header.templatesButton ? header.templatesButton.width : 0
            height: header.templatesButton ? header.templatesButton.height : 0
            visible: !!header.templatesButton
        }
        Item {
            id: pickerSlot
            width: header.modePicker ? header.modePicker.width : 0
            height: header.modePicker ? header.modePicker.height : 0
            visible: !!header.modePicker
        }
        SettingsAvatarButton {
            objectName: "settingsButton"
            visible: !!header.openSettings
            color: Theme.colors.accent
            size: 38
            tapAction: () => { if (header.openSettings) header.openSettings() }
        }
    }
    onTemplatesButtonChanged: if (header.templatesButton) header.templatesButton.parent = templatesSlot
    onModePickerChanged: if (header.modePicker) header.modePicker.parent = pickerSlot
    Component.onCompleted: {
        if (header.templatesButton)
            header.templatesButton.parent = templatesSlot
        if (header.modePicker)
            header.modePicker.parent = pickerSlot
    }
}
