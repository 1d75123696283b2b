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
    // The rows change in place, so a row keeps its hover and fade while the lists around it change.
    readonly property KeyedRowList activityRowList: KeyedRowList { keyFields: ["id", "kind"]; rows: root.activityRows }
    readonly property KeyedRowList tagRowList: KeyedRowList { rows: root.tags }
    readonly property KeyedRowList pageRowList: KeyedRowList { rows: root.pages }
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
        model: root.activityRowList
        delegate: DesktopActivityLinkedRow {
            id: linked
            required row
            width: root.width
            markIcon: linked.row.kind === "parent" ? "arrow_upward" : linked.row.kind === "related"
                                                          ? "link_rounded" : ""
            markColor: linked.row.kind === "parent" ? Theme.colors.info : Theme.colors.textTertiary
            toggleAction: () => { if (root.toggleCompleteAction) root.toggleCompleteAction(linked.row.id) }
            removeAction: () => {
                const id = linked.row.id
                if (linked.row.kind === "child" && root.removeChildAction)
                    root.removeChildAction(id)
                else if (linked.row.kind === "parent" && root.clearParentAction)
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
            model: root.tagRowList
            delegate: LinkedTile {
                id: tagTile
                required property var row
                objectName: "tagTile_" + tagTile.row.id
                label: tagTile.row.name ?? ""
                iconName: ActivityDetailFields.iconGlyph(tagTile.row.iconName ?? "").name
                          ? tagTile.row.iconName : "label_rounded"
                iconColor: tagTile.row.color ? tagTile.row.color : Theme.colors.textSecondary
                removeAction: () => { if (root.removeTagAction) root.removeTagAction(tagTile.row.id) }
                tapAction: () => { if (root.openTagAction) root.openTagAction(tagTile.row) }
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
            model: root.pageRowList
            delegate: LinkedTile {
                id: pageTile
                required property var row
                objectName: "pageTile_" + pageTile.row.id
                label: pageTile.row.title ?? ""
                iconName: ActivityDetailFields.iconGlyph(pageTile.row.iconName ?? "").name
                          ? pageTile.row.iconName : "description_rounded"
                removeAction: () => { if (root.removePageAction) root.removePageAction(pageTile.row.id) }
                tapAction: () => { if (root.openPageAction) root.openPageAction(pageTile.row) }
            }
        }
    }
}
