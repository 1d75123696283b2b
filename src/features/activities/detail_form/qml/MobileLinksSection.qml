import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.ActivityDetail

// "Links" of the narrow form: tags, pages, then the linked activities (related, children, parent) open
// on the form's day, each kind under a header row that opens its picker. Entries can be removed; pages
// can be opened; tags cannot.
ActivityDetailFormGroup {
    id: root

    property var activityRows: []
    property var tags: []
    property var pages: []
    property var addActivityLinkAction: null
    property var removeRelatedAction: null
    property var removeChildAction: null
    property var clearParentAction: null
    property var addTagAction: null
    property var removeTagAction: null
    property var addPageAction: null
    property var openPageAction: null
    property var removePageAction: null
    // The rows change in place, so a row keeps its hover and fade while the lists around it change.
    readonly property KeyedRowList activityRowList: KeyedRowList { keyFields: ["id", "kind"]; rows: root.activityRows }
    readonly property KeyedRowList tagRowList: KeyedRowList { rows: root.tags }
    readonly property KeyedRowList pageRowList: KeyedRowList { rows: root.pages }
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")

    objectName: "mobileLinksSection"

    title: root.russian ? "Связи" : "Links"

    component HeaderRow: InstantPressedFeedback {
        id: header
        property string iconName
        property string label
        property var action: null
        implicitHeight: 52
        radius: 12
        tapAction: () => { if (header.action) header.action(header) }
        ActivityFieldIcon {
            id: headerIcon
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            iconName: header.iconName
            size: 24
            color: Theme.colors.textSecondary
        }
        StyledText {
            x: headerIcon.x + 24 + 12
            width: header.width - x - 48
            anchors.verticalCenter: parent.verticalCenter
            style: Theme.text.bodyLarge
            color: Theme.colors.textPrimary
            lineHeight: 1
            elide: Text.ElideRight
            text: header.label
        }
        ActivityFieldIcon {
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            iconName: "chevron_right_rounded"
            size: 24
            color: Theme.colors.textTertiary
        }
    }

    // An entry: a leading mark, the wrapping text and the remove cross.
    component EntryRow: Item {
        id: entry
        property string text
        property Component mark: null
        property var removeAction: null
        property var tapAction: null
        implicitHeight: Math.max(48, entryText.implicitHeight + 24)
        InstantPressedFeedback {
            anchors.fill: parent
            radius: 12
            enabled: entry.tapAction !== null
            tapAction: () => { if (entry.tapAction) entry.tapAction() }
        }
        Loader {
            id: markSlot
            x: 16
            width: 24
            height: 24
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: entry.mark
        }
        StyledText {
            id: entryText
            x: 16 + 24 + 12
            width: entry.width - x - 52
            anchors.verticalCenter: parent.verticalCenter
            style: Theme.text.bodyLarge
            color: Theme.colors.textPrimary
            wrapMode: Text.Wrap
            text: entry.text
        }
        InstantPressedFeedback {
            objectName: "entryRemove"
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            width: 36
            height: 36
            radius: 18
            tapAction: () => { if (entry.removeAction) entry.removeAction() }
            ActivityFieldIcon {
                anchors.centerIn: parent
                iconName: "close_rounded"
                size: 20
                color: Theme.colors.textSecondary
            }
        }
    }

    HeaderRow {
        objectName: "tagsHeader"
        iconName: "label_rounded"
        label: root.russian ? "Теги" : "Tags"
        action: root.addTagAction
    }
    Column {
        visible: root.tags.length > 0
        Repeater {
            model: root.tagRowList
            delegate: EntryRow {
                id: tagRow
                required property var row
                objectName: "tagRow_" + tagRow.row.id
                width: parent ? parent.width : 0
                text: tagRow.row.name ?? ""
                mark: Component {
                    Item {
                        Rectangle {
                            anchors.centerIn: parent
                            width: 10
                            height: 10
                            radius: 5
                            color: tagRow.row.color ? tagRow.row.color : Theme.colors.textTertiary
                        }
                    }
                }
                removeAction: () => { if (root.removeTagAction) root.removeTagAction(tagRow.row.id) }
            }
        }
    }
    HeaderRow {
        objectName: "pagesHeader"
        iconName: "description_rounded"
        label: root.russian ? "Записи" : "Entries"
        action: root.addPageAction
    }
    Column {
        visible: root.pages.length > 0
        Repeater {
            model: root.pageRowList
            delegate: EntryRow {
                id: pageRow
                required property var row
                objectName: "pageRow_" + pageRow.row.id
                width: parent ? parent.width : 0
                text: pageRow.row.title ?? ""
                mark: Component {
                    ActivityFieldIcon { iconName: "description_rounded"; size: 22; color: Theme.colors.textSecondary }
                }
                tapAction: () => { if (root.openPageAction) root.openPageAction(pageRow.row) }
                removeAction: () => { if (root.removePageAction) root.removePageAction(pageRow.row.id) }
            }
        }
    }
    HeaderRow {
        objectName: "activitiesHeader"
        iconName: "link_rounded"
        label: root.russian ? "Связанные активности" : "Linked activities"
        action: root.addActivityLinkAction
    }
    Column {
        visible: root.activityRows.length > 0
        Repeater {
            model: root.activityRowList
            delegate: EntryRow {
                id: activityRow
                required property var row
                readonly property string kind: activityRow.row.kind
                objectName: "linkedActivity_" + activityRow.row.id
                width: parent ? parent.width : 0
                text: activityRow.row.title ?? ""
                mark: Component {
                    ActivityFieldIcon {
                        iconName: activityRow.kind === "parent" ? "arrow_upward"
                                 : activityRow.kind === "child" ? "arrow_downward" : "link_rounded"
                        size: 22
                        color: activityRow.kind === "related" ? Theme.colors.textSecondary : Theme.colors.info
                    }
                }
                removeAction: () => {
                    const id = activityRow.row.id
                    if (activityRow.kind === "child" && root.removeChildAction)
                        root.removeChildAction(id)
                    else if (activityRow.kind === "parent" && root.clearParentAction)
                        root.clearParentAction()
                    else if (root.removeRelatedAction)
                        root.removeRelatedAction(id)
                }
            }
        }
    }
}
