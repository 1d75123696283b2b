import QtQuick
import QtQuick.Templates as T
import Quelta.Theme
import Quelta.Shared
import Quelta.Navigation
import Quelta.Search

// Finds activities, pages or tags (one kind per opening) and hands the picked one to the caller: a
// floating dialog on wider windows, a bottom sheet on compact ones. Picking a result closes the overlay
// first, then runs the handler.
T.Popup {
    id: popup

    property SearchSources sources: null
    // 0 activities, 1 knowledge, 2 tags.
    property int searchContext: 0
    // Each takes the found item's id.
    property var openActivity: null
    property var openPage: null
    property var openTag: null
    property var locate: null
    property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property bool sheet: ViewUtils.isCompact(parent ? parent.width : 1024)
    readonly property real screenHeight: parent ? parent.height : 0
    readonly property real keyboardInset: Qt.inputMethod.visible ? Qt.inputMethod.keyboardRectangle.height : 0
    readonly property var texts: [
        { hint: popup.russian ? "Поиск активностей..." : "Search activities...", icon: "alarm",
          empty: popup.russian ? "Нет активностей" : "No activities",
          none: popup.russian ? "Ничего не найдено среди активностей" : "Nothing found in activities" },
        { hint: popup.russian ? "Поиск в базе знаний..." : "Search knowledge base...", icon: "school",
          empty: popup.russian ? "Нет записей" : "No entries",
          none: popup.russian ? "Ничего не найдено в базе знаний" : "Nothing found in knowledge base" },
        { hint: popup.russian ? "Поиск тегов..." : "Search tags...", icon: "sell",
          empty: popup.russian ? "Нет тегов" : "No tags",
          none: popup.russian ? "Тегов не найдено" : "No tags found" }
    ]
    readonly property var text: popup.texts[Math.max(0, Math.min(2, popup.searchContext))]
    readonly property alias session: session
    readonly property alias input: input
    property var pending: null

    // Closes the overlay, then runs `action` with the item's id.
    function closeThenOpen(action, id) {
        popup.pending = action ? () => action(id) : null
        popup.close()
    }

    objectName: "searchOverlay"
    parent: T.Overlay.overlay
    modal: true
    dim: true
    focus: true
    padding: 0
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    width: popup.sheet ? (parent ? parent.width : 0) : Math.min(560, (parent ? parent.width : 0) - 32)
    height: popup.sheet
            ? Math.max(200, Math.min(popup.screenHeight * 0.7 - popup.keyboardInset, popup.screenHeight * 0.7))
            : Math.min(popup.screenHeight * 0.65, 48 + 8 + 1 + results.contentHeightWanted + 8 + 32)
    x: popup.sheet ? 0 : ((parent ? parent.width : 0) - width) / 2
    // The dialog sits a little above the middle (alignment -0.15); the sheet on the keyboard.
    y: popup.sheet ? popup.screenHeight - popup.keyboardInset - height
                   : (popup.screenHeight - height) * (1 - 0.15) / 2
    background: null

    onOpened: {
        input.input.field.forceActiveFocus()
        Qt.callLater(() => { if (popup.opened) input.input.field.forceActiveFocus() })
    }
    onClosed: {
        const action = popup.pending
        popup.pending = null
        popup.destroy()
        if (action)
            action()
    }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 160; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 120; easing.type: Easing.InCubic }
    }

    T.Overlay.modal: Rectangle {
        objectName: "searchBarrier"
        color: Qt.rgba(0, 0, 0, 0.45)
    }

    SearchSession {
        id: session
        sources: popup.sources
        context: popup.searchContext
    }

    contentItem: Item {
        BoxShadow {
            anchors.fill: frame
            radius: frame.radius
            color: Theme.colors.modalShadow
            blur: 24
            offsetY: 8
        }
        Rectangle {
            id: frame
            objectName: "searchFrame"
            anchors.fill: parent
            anchors.bottomMargin: popup.sheet ? -frame.radius : 0
            radius: popup.sheet ? 24 : 20
            color: Theme.theme.dialog.background
            border.width: 1
            border.color: Theme.colors.border
        }
        BottomSheetHandle {
            id: handle
            visible: popup.sheet
            anchors.horizontalCenter: parent.horizontalCenter
            y: 8
        }
        SearchInput {
            id: input
            objectName: "searchInput"
            x: 16
            y: popup.sheet ? handle.y + handle.height + 8 : 16
            width: parent.width - 32
            hint: popup.text.hint
            onEdited: text => session.query = text
        }
        Rectangle {
            id: divider
            visible: !popup.sheet
            y: input.y + input.height + 8
            width: parent.width
            height: 1
            color: Theme.colors.border
        }
        ListView {
            id: results
            objectName: "searchResults"
            readonly property real contentHeightWanted: session.count === 0 ? 160 : session.count * 60
            anchors.top: popup.sheet ? input.bottom : divider.bottom
            anchors.topMargin: 8
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 8
            width: parent.width
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: session.results
            delegate: SearchResultRow {
                id: row
                required property string itemId
                required property string itemTitle
                required property string itemSubtitle
                required property string itemIcon
                required property string itemStatus
                required property color itemColor
                required property bool itemFavorite
                objectName: "searchRow_" + row.itemId
                width: ListView.view.width
                iconName: row.itemIcon
                iconFill: popup.searchContext === 2 ? 1 : undefined
                tint: popup.searchContext === 0 ? Theme.colors.taskAccent
                    : popup.searchContext === 1 ? (Theme.dark ? "#0A84FF" : "#007AFF")
                    : (row.itemColor.valid ? row.itemColor : Theme.colors.tagAccent)
                title: popup.searchContext === 1 && row.itemTitle === "" ? (popup.russian ? "Без названия" : "Untitled")
                                                                          : row.itemTitle
                subtitle: row.itemSubtitle
                statusColor: popup.searchContext !== 0 ? undefined
                    : row.itemStatus === "inProgress" ? Theme.colors.statusInProgress
                    : row.itemStatus === "completed" ? Theme.colors.statusCompleted
                    : row.itemStatus === "cancelled" ? Theme.colors.statusCancelled
                    : Theme.colors.statusNotStarted
                favorite: popup.searchContext === 1 && row.itemFavorite
                showLocate: popup.searchContext === 0 && popup.sheet
                openButton: popup.searchContext === 0
                tapAction: () => {
                    if (popup.searchContext === 0)
                        popup.closeThenOpen(popup.sheet ? popup.locate : popup.openActivity, row.itemId)
                    else
                        popup.closeThenOpen(popup.searchContext === 1 ? popup.openPage : popup.openTag, row.itemId)
                }
                locateAction: () => popup.closeThenOpen(popup.locate, row.itemId)
                openAction: () => popup.closeThenOpen(popup.openActivity, row.itemId)
            }
        }
        Column {
            objectName: "searchEmpty"
            visible: session.count === 0
            anchors.centerIn: results
            spacing: 8
            Icon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: session.query === "" ? popup.text.icon : "search_off"
                iconStyle: Icons.Round
                fill: popup.searchContext === 2 && session.query === "" ? 1 : undefined
                size: 36
                color: Theme.colors.textTertiary
            }
            StyledText {
                objectName: "searchEmptyText"
                anchors.horizontalCenter: parent.horizontalCenter
                style: Theme.text.bodyMedium
                color: Theme.colors.textSecondary
                text: session.query === "" ? popup.text.empty : popup.text.none
            }
            StyledText {
                visible: session.query !== ""
                anchors.horizontalCenter: parent.horizontalCenter
                style: Theme.text.bodySmall
                color: Theme.colors.textTertiary
                text: popup.russian ? "Попробуйте изменить запрос" : "Try changing the query"
            }
        }
    }
}
