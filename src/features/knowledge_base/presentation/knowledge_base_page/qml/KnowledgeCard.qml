import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Pickers

// One page as a preview tile: its title, icon (or the school icon), colour and the start of its text.
// `page` is a record { title, iconName, iconColor, preview }.
ContentPreviewCard {
    id: root

    property var page: ({})

    objectName: "knowledgeCard"
    title: root.page.title ?? ""
    iconName: root.page.iconName || "school"
    iconColor: root.page.iconColor === undefined || root.page.iconColor === null ? undefined : root.page.iconColor
    body: root.page.preview ?? ""
    centered: false
}
