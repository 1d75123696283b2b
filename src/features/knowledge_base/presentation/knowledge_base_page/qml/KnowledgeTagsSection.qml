import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Pickers
import Quelta.KnowledgeBase

// The tags card of the details form: the count of the page's known tags and their chips.
ContentCard {
    id: root

    property KnowledgeDetails details: null
    // Every tag of the workspace as { id, name, color }, in the tags holder's order.
    property var tags: []
    property var selectedTagIds: []
    property var tapAction: null
    property var removeAction: null
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property var shown: root.details ? root.details.selectedTags(root.selectedTagIds, root.tags) : []

    objectName: "knowledgeTagsSection"
    color: Theme.colors.surface
    padding: ({ left: 16, top: 12, right: 16, bottom: 12 })

    // The whole card opens the picker, but for the chips on top of it, whose close buttons stay theirs.
    Item {
        width: root.width - 32
        height: column.height
        InstantPressedFeedback {
            x: -16
            y: -12
            width: root.width
            height: root.height
            radius: 20
            tapAction: () => { if (root.tapAction) root.tapAction() }
        }
        Column {
            id: column
            width: parent.width
            spacing: 12
            Item {
                width: parent.width
                height: 28
                Icon {
                    id: tagIcon
                    anchors.verticalCenter: parent.verticalCenter
                    name: "label"
                    size: 24
                    color: Theme.colors.accent
                }
                StyledText {
                    objectName: "tagCountLabel"
                    anchors.left: tagIcon.right
                    anchors.leftMargin: 16
                    anchors.right: chevron.left
                    anchors.verticalCenter: parent.verticalCenter
                    style: Theme.text.bodyLarge
                    color: Theme.colors.textPrimary
                    elide: Text.ElideRight
                    text: root.details ? root.details.tagCountLabel(root.shown.length, root.russian) : ""
                }
                Icon {
                    id: chevron
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron_right"
                    color: Theme.colors.textTertiary
                }
            }
            SelectedTagChips {
                visible: root.shown.length > 0
                width: parent.width
                tags: root.shown
                onRemoveRequested: id => { if (root.removeAction) root.removeAction(id) }
            }
        }
    }
}
