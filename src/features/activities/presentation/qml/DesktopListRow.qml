pragma ComponentBehavior: Bound
import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Navigation
import Quelta.Activities
import Quelta.ActivityDetail

// One activity of the desktop list. A click on the row opens it; the cells edit in place through menus
// at the pointer (times, knowledge pages, tags) and the status cell toggles "in progress". The row
// writes nothing itself: every edit goes out as a signal.
Item {
    id: row

    property activityValue activity
    property date day: new Date()
    property string timeFormat: ""
    property bool russian: Qt.uiLanguage.startsWith("ru")
    // [{ id, name }] and [{ id, title }] of the workspace.
    property var allTags: []
    property var allKnowledgeItems: []
    property var relatedTitles: []
    property int depth: 0
    property string parentTitle: ""
    property int childCount: 0
    property bool expanded: false
    property bool canExpand: row.childCount > 0

    readonly property bool hovered: hover.hovered
    readonly property color displayColor: ActivityViewRules.typeColorFor(row.activity, Theme.colors)
    readonly property string iconName: ActivityViewRules.iconName(row.activity)
    readonly property var tagIds: ActivityViewRules.tagIds(row.activity)
    readonly property var knowledgeIds: ActivityViewRules.knowledgeItemIds(row.activity)
    readonly property var tags: row.allTags.filter(t => row.tagIds.indexOf(t.id) >= 0)
                                         .sort((a, b) => row.tagIds.indexOf(a.id) - row.tagIds.indexOf(b.id))
    readonly property var knowledgeItems: row.allKnowledgeItems.filter(k => row.knowledgeIds.indexOf(k.id) >= 0)
                                          .sort((a, b) => row.knowledgeIds.indexOf(a.id) - row.knowledgeIds.indexOf(b.id))
    readonly property int status: ActivityViewRules.status(row.activity)
    readonly property int priority: ActivityViewRules.priority(row.activity)
    readonly property color separator: Qt.rgba(Theme.colors.neutralGray.r, Theme.colors.neutralGray.g,
                                               Theme.colors.neutralGray.b, 0.52)

    signal opened()
    signal toggleCompleteRequested()
    signal toggleInProgressRequested()
    signal toggleExpandRequested()
    // "set_start" or "set_end" with the picked time, or "clear_time".
    signal timeEdited(string choice, int hour, int minute)
    signal tagToggled(string tagId)
    signal knowledgeItemToggled(string pageId)
    signal knowledgePageOpened(string pageId)

    implicitWidth: 1718
    implicitHeight: 40

    function statusColor() {
        switch (row.status) {
        case 1: return Theme.colors.info
        case 2: return Theme.colors.success
        case 3: return Theme.colors.textSecondary
        default: return Theme.colors.error
        }
    }
    function priorityColor() {
        switch (row.priority) {
        case 0: return Theme.colors.priorityLow
        case 2: return Theme.colors.priorityHigh
        case 3: return Theme.colors.priorityCritical
        default: return Theme.colors.priorityMedium
        }
    }
    function windowPoint(item, x, y) {
        return item.mapToItem(null, x, y)
    }
    function openTimeMenu(point) {
        const ru = row.russian
        AnchoredPopups.showAnchoredMenu(row, point, [
            { value: "set_start", label: ru ? "Установить время начала" : "Set start time", icon: "schedule" },
            { value: "set_end", label: ru ? "Установить время завершения" : "Set end time", icon: "schedule" },
            { value: "clear_time", label: ru ? "Убрать время" : "Remove time", icon: "delete", destructive: true }
        ], choice => {
            if (choice === undefined || !row.visible)
                return
            if (choice === "clear_time") {
                row.timeEdited(choice, 0, 0)
                return
            }
            ActivityDateTimePickers.selectTime(row, ActivityViewActions.pickerStart(row.activity, row.day, choice), time => {
                if (time !== undefined)
                    row.timeEdited(choice, time.hour, time.minute)
            })
        })
    }
    function openKnowledgeMenu(point) {
        const entries = [{ value: "__add__", label: row.russian ? "Добавить/убрать записи" : "Add / remove entries",
                           icon: "add" }]
        if (row.knowledgeItems.length > 0) {
            entries.push({ divider: true })
            for (const page of row.knowledgeItems)
                entries.push({ value: page.id, label: page.title })
        }
        AnchoredPopups.showAnchoredMenu(row, point, entries, choice => {
            if (choice === undefined)
                return
            if (choice === "__add__")
                row.openPicker(point, row.allKnowledgeItems.map(k => ({ value: k.id, label: k.title,
                                                                        selected: row.knowledgeIds.indexOf(k.id) >= 0 })),
                               id => row.knowledgeItemToggled(id))
            else
                row.knowledgePageOpened(choice)
        })
    }
    function openPicker(point, entries, onChosen) {
        AnchoredPopups.showAnchoredMenu(row, point, entries, choice => {
            if (choice !== undefined)
                onChosen(choice)
        })
    }

    Rectangle {
        anchors.fill: parent
        color: row.hovered ? Theme.faded(Theme.colors.surfaceVariant, Theme.Half) : "transparent"
    }
    InstantPressedFeedback {
        objectName: "rowFeedback"
        anchors.fill: parent
        radius: 8
        tapAction: () => row.opened()
    }
    HoverHandler { id: hover }

    // Title cell.
    Item {
        x: 8 + 20 * row.depth
        width: 420 - 20 * row.depth
        height: row.height

        Item {
            id: lead
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18
            Icon {
                objectName: "rowIcon"
                anchors.centerIn: parent
                anchors.verticalCenterOffset: 0.5
                name: row.iconName && Icons.glyph(row.iconName, Icons.Regular).length > 0 ? row.iconName : "alarm"
                fill: 1
                size: 16
                color: row.displayColor
                opacity: row.hovered ? 0 : 1
                Behavior on opacity { NumberAnimation { duration: 120 } }
            }
            Rectangle {
                id: box
                objectName: "rowCompletionBox"
                anchors.centerIn: parent
                width: 16
                height: 16
                radius: 5
                color: "transparent"
                border.width: 2
                border.color: row.separator
                opacity: row.hovered ? 1 : 0
                enabled: row.hovered
                Behavior on opacity { NumberAnimation { duration: 120 } }
                TapHandler { gesturePolicy: TapHandler.WithinBounds; onTapped: row.toggleCompleteRequested() }
            }
        }
        Row {
            x: lead.width + 8
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - x
            spacing: 8

            StyledText {
                id: titleText
                objectName: "rowTitle"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.width - (crumb.visible ? Math.min(crumb.implicitWidth, parent.width / 2) + 8 : 0)
                                - (badge.visible ? badge.width + 4 : 0))
                text: row.activity.title
                style: Theme.text.bodyMedium
                font.letterSpacing: -0.1
                maximumLineCount: 1
                elide: Text.ElideRight
                color: Theme.colors.textPrimary
            }
            StyledText {
                id: crumb
                objectName: "rowBreadcrumb"
                visible: row.parentTitle.length > 0
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.width / 2)
                text: "↳ " + row.parentTitle
                style: Theme.text.labelSmall
                font.weight: Font.Medium
                maximumLineCount: 1
                elide: Text.ElideRight
                color: Theme.colors.textSecondary
            }
            ChildToggleBadge {
                id: badge
                objectName: "rowBadge"
                visible: row.canExpand
                anchors.verticalCenter: parent.verticalCenter
                count: row.childCount
                expanded: row.expanded
                color: Theme.colors.accent
                onToggled: row.toggleExpandRequested()
            }
        }
    }

    component TextCell: Item {
        id: textCell
        property string text
        property var onPress: null
        height: row.height
        StyledText {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            text: textCell.text
            style: Theme.text.bodySmall
            maximumLineCount: 1
            elide: Text.ElideRight
            color: Theme.colors.textPrimary
        }
        TapHandler {
            gesturePolicy: TapHandler.WithinBounds
            enabled: textCell.onPress !== null
            onTapped: point => textCell.onPress(row.windowPoint(textCell, point.position.x, point.position.y))
        }
    }
    component Badge: Rectangle {
        property string text
        property color tone
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        width: label.implicitWidth + 12
        height: 22
        radius: 8
        color: Qt.rgba((Theme.colors.surfaceVariant.r + tone.r) / 2, (Theme.colors.surfaceVariant.g + tone.g) / 2,
                       (Theme.colors.surfaceVariant.b + tone.b) / 2, 1)
        StyledText {
            id: label
            anchors.centerIn: parent
            text: parent.text
            style: Theme.text.labelSmall
            font.weight: Font.Medium
            font.letterSpacing: -0.1
            color: Theme.colors.textPrimary
        }
    }

    TextCell {
        objectName: "timeCell"
        x: 476
        width: 150
        text: ActivityViewRules.rowTimeLabel(row.activity, row.timeFormat, row.russian)
        onPress: point => row.openTimeMenu(point)
    }
    Item {
        objectName: "statusCell"
        x: 646
        width: 150
        height: row.height
        Badge {
            tone: row.statusColor()
            text: ActivityRules.statusLabel(row.status, row.russian)
        }
        TapHandler { gesturePolicy: TapHandler.WithinBounds; onTapped: row.toggleInProgressRequested() }
    }
    Item {
        x: 816
        width: 150
        height: row.height
        Badge {
            tone: row.priorityColor()
            text: ActivityRules.priorityLabel(row.priority, row.russian)
        }
    }
    TextCell {
        objectName: "knowledgeCell"
        x: 986
        width: 220
        text: ActivityViewRules.previewText(row.knowledgeItems.map(k => k.title))
        onPress: point => row.openKnowledgeMenu(point)
    }
    TextCell {
        objectName: "tagsCell"
        x: 1226
        width: 220
        text: ActivityViewRules.previewText(row.tags.map(t => t.name))
        onPress: point => row.openPicker(point, row.allTags.map(t => ({ value: t.id, label: t.name,
                                                                         selected: row.tagIds.indexOf(t.id) >= 0 })),
                                         id => row.tagToggled(id))
    }
    TextCell {
        objectName: "relatedCell"
        x: 1466
        width: 220
        text: ActivityViewRules.previewText(row.relatedTitles)
    }

    Canvas {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        onPaint: {
            const ctx = getContext("2d")
            ctx.clearRect(0, 0, width, height)
            ctx.fillStyle = row.separator
            for (let x = 0; x < width; x += 4)
                ctx.fillRect(x, 0, 2, 1)
        }
    }
}
