import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Navigation
import Quelta.Pickers
import Quelta.Timeline
import Quelta.Activities
import Quelta.KnowledgeBase
import Quelta.Tags

// Everything that carries one tag: its activities above (list, timeline, days or calendar) and its pages
// below (a grid, or the graph). The header's more button opens the detail menu; "Edit tag" can delete the
// tag, which leaves the page when it can go back.
//
// The activities show in the activities page's own views over the tag's activities only: the desktop
// modes on wide windows, the embedded compact shell on compact ones. The pages show as the knowledge
// base's own cards, graph and favourites panel.
Rectangle {
    id: root

    property TagsScreen screen: null
    // The account's activities feed: what the activity views write through (none: they only show).
    property var feed: null
    property string tagId
    // The settings' clock format ("h12", "h24", "system"), as the activities page gets it.
    property string timeFormat: ""
    // Goes back; none when this page is the root of its navigator.
    property var backAction: null
    // The page edits the embedded activities list hands to its rows' linked pages, as the activities page
    // gets them from the shell: function(id, changes) -> bool and function(id).
    property var knowledgeUpdate: (id, changes) => root.screen ? root.screen.updateKnowledgePage(id, changes) : false
    property var knowledgeDelete: id => { if (root.screen) root.screen.deleteKnowledgePage(id) }
    property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property bool compact: ViewUtils.isCompact(root.Window.window ? root.Window.window.width : root.width)
    readonly property alias detail: detail
    readonly property string title: detail.name
    property bool pointerInside: false
    property bool touching: false
    readonly property real side: root.compact ? 20 : 45

    // Each takes a page id; `createPage` gets the tag id the new page starts with.
    signal pageOpened(string pageId)
    signal pageCreateRequested(string tagId)
    signal templatesRequested(var initialDueDate)

    function editTag() {
        TagRoutes.showTagEditor(root, root.screen, root.tagId, () => {
            if (root.backAction)
                root.backAction()
        })
    }

    function openMenu(anchor) {
        const groups = detail.menuGroups(root.russian)
        if (root.compact) {
            const component = Qt.createComponent(Qt.resolvedUrl("TagDetailMenuSheet.qml"))
            const sheet = component.createObject(root, { groups: groups, resultHandler: item => detail.dispatch(item) })
            if (sheet)
                sheet.open()
            root.menuPopup = sheet
            return sheet
        }
        const entries = []
        for (let g = 0; g < groups.length; ++g) {
            if (g > 0)
                entries.push({ divider: true })
            for (const entry of groups[g])
                entries.push({ value: entry.item, label: entry.label, icon: entry.icon, selected: entry.selected,
                               destructive: false })
        }
        root.menuPopup = AnchoredPopups.showAnchoredMenu(root, anchor, entries,
                                                         value => detail.dispatch(value === undefined ? -1 : value))
        return root.menuPopup
    }
    // The menu while it is open.
    property var menuPopup: null

    // The favourites panel (a sheet on compact windows, else a dialog) over the tag's favourite pages: a
    // page opens on a tap, a swipe takes it off the favourites.
    function showFavorites() {
        return KnowledgeBaseRoutes.showFavorites(root, detail.favorites, page => root.pageOpened(page.id),
                                                 page => detail.unfavorite(page.id))
    }

    color: Theme.colors.background
    objectName: "tagDetailPage"

    // Moves and resizes from the timeline and the days grid; it asks "Change time?" over this page.
    ActivityRescheduler {
        id: rescheduler
        feed: root.feed
    }

    TagDetail {
        id: detail
        screen: root.screen
        tagId: root.tagId
        onEditTagRequested: root.editTag()
        onFavoritesRequested: root.showFavorites()
        onTemplatesRequested: root.templatesRequested(root.compact && activitiesView.item
                                                      ? activitiesView.item.getInitialDueDateForNewActivity()
                                                      : detail.initialDueDate())
    }

    Flickable {
        id: flick
        objectName: "tagDetailFlickable"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height
        boundsBehavior: Flickable.StopAtBounds
        // Over the page section the section takes the wheel and the pointer, not the page.
        interactive: !root.pointerInside && !root.touching
        clip: true

        Column {
            id: column
            width: flick.width

            // Header: back, the tag's name, more.
            Item {
                objectName: "tagDetailHeader"
                width: parent.width
                height: (root.compact ? 44 : 36) + (root.compact ? 12 : 16) + 8
                CircleIconButton {
                    id: back
                    objectName: "tagDetailBack"
                    visible: !!root.backAction
                    x: root.compact ? 20 : 12
                    y: root.compact ? 12 : 16
                    size: root.compact ? 44 : 36
                    iconSize: root.compact ? 24 : 22
                    iconName: "chevron_left"
                    tapAction: () => root.backAction()
                }
                StyledText {
                    objectName: "tagDetailTitle"
                    anchors.left: back.visible ? back.right : parent.left
                    anchors.leftMargin: back.visible ? 12 : (root.compact ? 20 : 12)
                    anchors.right: more.left
                    anchors.rightMargin: 12
                    anchors.verticalCenter: back.verticalCenter
                    style: root.compact ? Theme.text.titleLarge : Theme.text.titleMedium
                    lineHeight: 1
                    color: Theme.colors.textPrimary
                    elide: Text.ElideRight
                    text: detail.name
                }
                CircleIconButton {
                    id: more
                    objectName: "tagDetailMore"
                    anchors.right: parent.right
                    anchors.rightMargin: root.compact ? 20 : 12
                    y: back.y
                    size: back.size
                    iconSize: back.iconSize
                    iconName: "more_horiz"
                    tapAction: root.compact ? () => root.openMenu(Qt.point(0, 0)) : null
                    menuAnchorAction: root.compact ? null : anchor => root.openMenu(anchor)
                }
            }

            // Activities section.
            Item { width: 1; height: root.compact ? 0 : 32 }
            Item {
                objectName: "activitiesTitleRow"
                width: parent.width
                height: 40 + (root.compact ? 28 : 20)
                StyledText {
                    x: root.side
                    y: root.compact ? 8 : 0
                    height: 40
                    verticalAlignment: Text.AlignVCenter
                    style: Theme.theme.pageTitle(root.compact)
                    lineHeight: 1
                    color: Theme.colors.textPrimary
                    text: root.russian ? "Активности" : "Activities"
                }
                Row {
                    anchors.right: parent.right
                    anchors.rightMargin: root.side
                    y: root.compact ? 8 : 0
                    height: 40
                    spacing: 6
                    // The slider keeps 8 to the arrows: 2 of its own and the row's 6.
                    Item {
                        visible: detail.modeKey === "days" && !root.compact
                        anchors.verticalCenter: parent.verticalCenter
                        width: daysSlider.width + 2
                        height: daysSlider.height
                        DaysCountSlider {
                            id: daysSlider
                            objectName: "daysSlider"
                            compact: true
                            fixedSize: true
                            value: detail.rememberedDaysCount
                            onChanged: count => detail.setDaysCount(count)
                        }
                    }
                    CircleIconButton {
                        objectName: "pageLeft"
                        anchors.verticalCenter: parent.verticalCenter
                        size: root.compact ? 38 : 32
                        iconSize: root.compact ? 18 : 16
                        fillColor: Theme.faded(Theme.colors.border, Theme.Tint)
                        iconName: "chevron_left"
                        tapAction: () => detail.shiftPage(-1)
                    }
                    CircleIconButton {
                        objectName: "pageRight"
                        anchors.verticalCenter: parent.verticalCenter
                        size: root.compact ? 38 : 32
                        iconSize: root.compact ? 18 : 16
                        fillColor: Theme.faded(Theme.colors.border, Theme.Tint)
                        iconName: "chevron_right"
                        tapAction: () => detail.shiftPage(1)
                    }
                }
            }
            ViewSwitchScale {
                id: activitiesContent
                objectName: "activitiesContent"
                width: parent.width
                height: activitiesView.height
                value: detail.modeKey + ":" + detail.daysCount
                alignment: Item.Top
                Loader {
                    id: activitiesView
                    objectName: "activitiesView"
                    width: activitiesContent.width
                    height: activitiesView.item ? activitiesView.item.implicitHeight : 0
                    sourceComponent: root.compact ? compactActivities
                                     : detail.modeKey === "list" ? listMode
                                     : detail.modeKey === "timeline" ? timelineMode
                                     : detail.modeKey === "days" ? daysMode : calendarMode
                }
            }
            Item { width: 1; height: 32 }

            // Pages section: the grid, or the graph.
            Item {
                id: pagesSection
                objectName: "pagesSection"
                width: parent.width
                height: knowledgeTitle.height + (detail.graphShown ? (root.compact ? root.height * 0.6 : 700)
                                                                   : pagesGrid.height)
                HoverHandler {
                    onHoveredChanged: root.pointerInside = hovered
                }
                StyledText {
                    id: knowledgeTitle
                    x: root.side
                    height: 40
                    verticalAlignment: Text.AlignVCenter
                    style: Theme.theme.pageTitle(root.compact)
                    lineHeight: 1
                    color: Theme.colors.textPrimary
                    text: root.russian ? "База знаний" : (root.compact ? "Knowledge" : "Knowledge Base")
                }
                Item {
                    id: pagesGrid
                    objectName: "pagesGrid"
                    visible: !detail.graphShown
                    y: knowledgeTitle.height
                    width: parent.width
                    readonly property var geometry: root.compact
                        ? ({ columns: 2, tile: (width - 2 * root.side - 12) / 2 })
                        : (root.screen ? root.screen.gridGeometry(width - 2 * root.side) : ({ columns: 1, tile: 0 }))
                    readonly property int rows: Math.ceil((detail.pages.length + 1) / geometry.columns)
                    height: 20 + rows * geometry.tile + Math.max(0, rows - 1) * 12 + (root.compact ? 40 : 32)
                    function cellX(i) { return root.side + (i % geometry.columns) * (geometry.tile + 12) }
                    function cellY(i) { return 20 + Math.floor(i / geometry.columns) * (geometry.tile + 12) }

                    AddContentCard {
                        objectName: "addPageTile"
                        x: pagesGrid.cellX(0)
                        y: pagesGrid.cellY(0)
                        width: pagesGrid.geometry.tile
                        height: pagesGrid.geometry.tile
                        onTapped: root.pageCreateRequested(root.tagId)
                    }
                    Repeater {
                        model: detail.pageModel
                        ReorderableGridCard {
                            id: pageCell
                            required property int index
                            required property string pageId
                            required property string title
                            required property string iconName
                            required property var iconColor
                            required property string preview
                            objectName: "pageTile_" + pageCell.pageId
                            cardId: pageCell.pageId
                            enabled: true
                            accentColor: Theme.colors.info
                            x: pagesGrid.cellX(pageCell.index + 1)
                            y: pagesGrid.cellY(pageCell.index + 1)
                            width: pagesGrid.geometry.tile
                            height: pagesGrid.geometry.tile
                            onTapped: root.pageOpened(pageCell.pageId)
                            // The long press that lifts a card also flips its favourite mark.
                            onDragStarted: if (!root.compact) detail.toggleFavorite(pageCell.pageId)
                            onReordered: (draggedId, targetId) => { if (!root.compact) detail.reorderPages(draggedId, targetId) }
                            KnowledgeCard {
                                anchors.fill: parent
                                page: ({ id: pageCell.pageId, title: pageCell.title, iconName: pageCell.iconName,
                                         iconColor: pageCell.iconColor, preview: pageCell.preview })
                            }
                        }
                    }
                }
                Item {
                    objectName: "pagesGraph"
                    visible: detail.graphShown
                    x: root.side
                    y: knowledgeTitle.height
                    width: parent.width - 2 * root.side
                    height: root.compact ? root.height * 0.6 : 700
                    // Built on the first switch to the graph, and kept.
                    Loader {
                        id: graphLoader
                        anchors.fill: parent
                        active: detail.graphShown || graphLoader.item !== null
                        sourceComponent: KnowledgeGraphView {
                            items: detail.pages
                            openAction: page => root.pageOpened(page.id)
                            toggleFavoriteAction: page => detail.toggleFavorite(page.id)
                        }
                    }
                    // A finger on the graph holds the page still on compact windows.
                    TapHandler {
                        onPressedChanged: root.touching = pressed && root.compact
                    }
                }
            }
        }
    }

    // The activities section's content, one view per mode.
    Component {
        id: listMode
        Item {
            objectName: "tagListMode"
            implicitHeight: listPanel.implicitHeight
            DesktopListPanel {
                id: listPanel
                objectName: "desktopListPanel"
                x: root.side
                width: parent.width - 2 * root.side
                feed: root.feed
                snapshot: detail.snapshot
                day: detail.startDay
                today: detail.today
                allTags: root.screen ? root.screen.tagList : []
                allKnowledgeItems: root.screen ? root.screen.pageList : []
                knowledgeUpdate: root.knowledgeUpdate
                knowledgeDelete: root.knowledgeDelete
                bottomInset: 0
                timeFormat: root.timeFormat
                russian: root.russian
                onKnowledgePageRequested: id => root.pageOpened(id)
            }
        }
    }
    Component {
        id: timelineMode
        DesktopTimelineMode {
            objectName: "desktopTimelineMode"
            snapshot: detail.snapshot
            feed: root.feed
            port: rescheduler
            selectedDay: detail.startDay
            fillHeight: false
            scrolledPast: flick.contentY - activitiesContent.y
            bottomSpace: 0
            timeFormat: root.timeFormat
            russian: root.russian
        }
    }
    Component {
        id: daysMode
        DesktopDaysMode {
            objectName: "desktopDaysMode"
            snapshot: detail.snapshot
            feed: root.feed
            reschedulePort: rescheduler
            firstDay: detail.startDay
            dayCount: detail.daysCount
            ownScrollView: false
            bottomSpace: 0
            timeFormat: root.timeFormat
            russian: root.russian
        }
    }
    Component {
        id: calendarMode
        Item {
            objectName: "tagCalendarMode"
            implicitHeight: calendar.implicitHeight
            DesktopCalendarMode {
                id: calendar
                objectName: "desktopCalendarMode"
                x: root.side
                width: parent.width - 2 * root.side
                year: detail.calendarYear
                snapshot: detail.snapshot
                bottomPadding: 0
                russian: root.russian
                // A day chosen in the year opens that day's timeline.
                onDaySelected: day => detail.chooseDay(day)
            }
        }
    }
    // On compact windows the activities page's own compact shell, embedded: it follows the mode the menu
    // chooses, and its days give a new activity its date.
    Component {
        id: compactActivities
        MobileShell {
            id: tagShell
            objectName: "tagMobileShell"
            embedded: true
            showHeader: false
            showModeBar: false
            modeOrder: ["list", "timeline", "days", "calendar"]
            initialViewIsList: true
            initialDisplayMode: "timeline"
            viewModeChange: isList => {}
            snapshot: detail.snapshot
            feed: root.feed
            timeFormat: root.timeFormat
            russian: root.russian
            Component.onCompleted: {
                tagShell.start()
                tagShell.selectMode(detail.modeKey)
            }
            Connections {
                target: detail
                function onSectionChanged() {
                    if (tagShell.activeModeKey() !== detail.modeKey)
                        tagShell.selectMode(detail.modeKey)
                }
            }
        }
    }
}
