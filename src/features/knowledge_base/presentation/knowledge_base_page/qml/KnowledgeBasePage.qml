import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Navigation
import Quelta.KnowledgeEditor
import Quelta.KnowledgeBase

// The knowledge base section: the workspace's root pages as a grid or all pages as a graph, the
// favourites, and the knowledge holder's failures as toasts. Opening and creating pages is the owner's
// (`openPageAction(id)`, `createPageAction()`), so the pages open in the owner's navigator.
Rectangle {
    id: page

    property KnowledgePages pages: null
    // Shown in the compact header only.
    property var openSettings: null
    property var syncCoordinator: null
    // The first view, read once when the section is made.
    property bool startInListView: true
    property var openPageAction: null
    property var createPageAction: null
    property bool isListView: true
    readonly property KnowledgeBaseScreen screen: baseScreen
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property bool compact: ViewUtils.isCompact(page.Window.window ? page.Window.window.width : page.width)

    function openPage(record) {
        if (page.openPageAction && record && record.id)
            page.openPageAction(record.id)
    }

    function showFavorites() {
        KnowledgeBaseRoutes.showFavorites(page, baseScreen.favoritePages, record => page.openPage(record),
                                          record => baseScreen.removeFavorite(record.id))
    }

    objectName: "knowledgeBasePage"
    color: Theme.colors.background
    Component.onCompleted: page.isListView = page.startInListView

    KnowledgeBaseScreen {
        id: baseScreen
        pages: page.pages
        russian: page.russian
        onErrorShown: message => SnackbarUtils.showError(page, message)
    }

    KnowledgeBaseShell {
        anchors.fill: parent
        compact: page.compact
        screen: baseScreen
        isListView: page.isListView
        syncCoordinator: page.syncCoordinator
        toggleViewAction: () => page.isListView = !page.isListView
        openAction: record => page.openPage(record)
        showFavoritesAction: () => page.showFavorites()
        openSettingsAction: page.openSettings
        createAction: () => { if (page.createPageAction) page.createPageAction() }
    }
}
