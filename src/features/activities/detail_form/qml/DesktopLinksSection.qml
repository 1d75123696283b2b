import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.ActivityDetail

// The links of the wide form's left pane: the activities (children, parent, related) open on the form's
// day, the tags and the pages, each group under its label with an add button.
Column {
    id: root

    // Rows of the host's desktop order ({ id, title, kind, … }).
    property var activityRows: []
    // Tag records ({ id, name, iconName, color }) and page records ({ id, title, iconName }), in their
    // holders' order.
    property var tags: []
    property var pages: []
    property var addActivityLinkAction: null
    property var removeRelatedAction: null
    property var removeChildAction: null
    property var clearParentAction: null
    property var toggleCompleteAction: null
    property var addTagAction: null
    property var openTagAction: null
    property var removeTagAction: null
    property var addPageAction: null
    property var openPageAction: null
    property var removePageAction: null
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")

    objectName: "desktopLinksSection"
    spacing: 0

    component AddButton: InstantPressedFeedback {
        id: add
        property var action: null
        width: 28
        height: 28
        radius: 14
        tapAction: () => { if (add.action) add.action(add) }
        ActivityFieldIcon {
            anchors.centerIn: parent
            iconName: "add_rounded"
            size: 18
            color: Theme.colors.textSecondary
        }
    }

    ActivityDetailSectionLabel {
        width: root.width
        title: root.russian ? "Активности" : "Activities"
        action: AddButton { objectName: "addActivityLink"; action: root.addActivityLinkAction }
    }
    Repeater {
        model: root.activityRows
        delegate: DesktopActivityLinkedRow {
            id: linked
            required property var modelData
            width: root.width
            row: linked.modelData
            markIcon: linked.modelData.kind === "parent" ? "arrow_upward" : linked.modelData.kind === "related"
                                                          ? "link_rounded" : ""
            markColor: linked.modelData.kind === "parent" ? Theme.colors.info : Theme.colors.textTertiary
            toggleAction: () => { if (root.toggleCompleteAction) root.toggleCompleteAction(linked.modelData.id) }
            removeAction: () => {
                const id = linked.modelData.id
                if (linked.modelData.kind === "child" && root.removeChildAction)
                    root.removeChildAction(id)
                else if (linked.modelData.kind === "parent" && root.clearParentAction)
                    root.clearParentAction()
                else if (root.removeRelatedAction)
                    root.removeRelatedAction(id)
            }
        }
    }
    Item { width: 1; height: ActivityDetailFields.sectionSpacing(true) }
    ActivityDetailSectionLabel {
        width: root.width
        title: root.russian ? "Теги" : "Tags"
        action: AddButton { objectName: "addTag"; action: root.addTagAction }
    }
    Flow {
        visible: root.tags.length > 0
        width: root.width
        spacing: 8
        Repeater {
            model: root.tags
            delegate: LinkedTile {
                id: tagTile
                required property var modelData
                objectName: "tagTile_" + tagTile.modelData.id
                label: tagTile.modelData.name ?? ""
                iconName: ActivityDetailFields.iconGlyph(tagTile.modelData.iconName ?? "").name
                          ? tagTile.modelData.iconName : "label_rounded"
                iconColor: tagTile.modelData.color ? tagTile.modelData.color : Theme.colors.textSecondary
                removeAction: () => { if (root.removeTagAction) root.removeTagAction(tagTile.modelData.id) }
                tapAction: () => { if (root.openTagAction) root.openTagAction(tagTile.modelData) }
            }
        }
    }
    Item { width: 1; height: ActivityDetailFields.sectionSpacing(true) }
    ActivityDetailSectionLabel {
        width: root.width
        title: root.russian ? "Знания" : "Knowledge"
        action: AddButton { objectName: "addPage"; action: root.addPageAction }
    }
    Flow {
        visible: root.pages.length > 0
        width: root.width
        spacing: 8
        Repeater {
            model: root.pages
            delegate: LinkedTile {
                id: pageTile
                required property var modelData
                objectName: "pageTile_" + pageTile.modelData.id
                label: pageTile.modelData.title ?? ""
                iconName: ActivityDetailFields.iconGlyph(pageTile.modelData.iconName ?? "").name
                          ? pageTile.modelData.iconName : "description_rounded"
                removeAction: () => { if (root.removePageAction) root.removePageAction(pageTile.modelData.id) }
                tapAction: () => { if (root.openPageAction) root.openPageAction(pageTile.modelData) }
            }
        }
    }
}
