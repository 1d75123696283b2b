import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Navigation
import Quelta.KnowledgeBase

// The knowledge base screen's frame for one window size: the list of root pages (a grid after the add
// tile; on compact windows the empty state when there are none, and pull to sync) or the page graph, with
// the header. Each switch between the two replays the scale-in.
ViewSwitchScale {
    id: shell

    property bool compact: false
    property KnowledgeBaseScreen screen: null
    property bool isListView: true
    property var syncCoordinator: null
    property var toggleViewAction: null
    property var openAction: null
    property var toggleFavoriteAction: null
    property var showFavoritesAction: null
    property var openSettingsAction: null
    property var createAction: null
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property int rootCount: shell.screen ? shell.screen.rootCount : 0
    readonly property Flickable listFlickable: flick

    value: shell.isListView
    alignment: Item.Center

    Component {
        id: desktopHeader
        DesktopKnowledgeHeader {
            isListView: shell.isListView
            toggleViewAction: shell.toggleViewAction
            showFavoritesAction: shell.showFavoritesAction
        }
    }
    Component {
        id: mobileHeader
        MobileKnowledgeHeader {
            isListView: shell.isListView
            toggleViewAction: shell.toggleViewAction
            showFavoritesAction: shell.showFavoritesAction
            openSettingsAction: shell.openSettingsAction
        }
    }

    Flickable {
        id: flick
        objectName: "knowledgeListFlickable"
        visible: shell.isListView
        width: shell.width
        height: shell.height
        contentWidth: width
        contentHeight: Math.max(column.height, shell.compact ? height + 1 : 0)
        boundsBehavior: shell.compact ? Flickable.DragAndOvershootBounds : Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            width: flick.width

            Loader {
                width: parent.width
                sourceComponent: shell.compact ? mobileHeader : desktopHeader
            }

            KnowledgeGrid {
                visible: !shell.compact || shell.rootCount > 0
                width: parent.width
                height: visible ? implicitHeight : 0
                sidePadding: shell.compact ? 20 : 45
                model: shell.screen ? shell.screen.rootPages : null
                count: shell.rootCount
                flickable: flick
                favoriteOnLift: !shell.compact
                onCreateRequested: if (shell.createAction) shell.createAction()
                onOpenRequested: page => { if (shell.openAction) shell.openAction(page) }
                onReorderRequested: (draggedId, targetId) => shell.screen.reorder(draggedId, targetId)
                onLiftedWithFavorite: id => shell.screen.toggleFavorite(id)
            }

            Item {
                objectName: "knowledgeEmptyState"
                visible: shell.compact && shell.rootCount === 0
                width: parent.width
                height: visible ? Math.max(empty.implicitHeight + 40, flick.height - y) : 0
                EmptyState {
                    id: empty
                    anchors.centerIn: parent
                    iconName: "school"
                    title: shell.russian ? "Нет записей" : "No entries"
                    message: shell.russian ? "Создайте первую запись для\nзаметок и идей"
                                           : "Create your first entry to\ncapture notes and ideas"
                    label: shell.russian ? "Новая запись" : "New entry"
                    color: Theme.colors.accent
                    pressAction: () => { if (shell.createAction) shell.createAction() }
                }
            }
        }
    }

    PullToSync {
        visible: shell.isListView && shell.compact && !!shell.syncCoordinator
        flickable: flick
        coordinator: shell.syncCoordinator
        color: Theme.colors.accent
    }

    Item {
        visible: !shell.isListView
        width: shell.width
        height: shell.height
        // Built on the first switch to the graph, and kept.
        Loader {
            id: graphLoader
            anchors.fill: parent
            active: !shell.isListView || graphLoader.item !== null
            sourceComponent: KnowledgeGraphView {
                items: shell.screen ? shell.screen.graphPages : []
                openAction: page => { if (shell.openAction) shell.openAction(page) }
                toggleFavoriteAction: page => { if (shell.screen) shell.screen.toggleFavorite(page.id) }
            }
        }
        Loader {
            width: parent.width
            sourceComponent: shell.compact ? mobileHeader : desktopHeader
        }
    }
}
