import QtQuick
import Quelta.Shared
import Quelta.Navigation
import Quelta.App
import Quelta.Shell
import Quelta.Activities
import Quelta.Tags
import Quelta.Search
import Quelta.SyncSettings
import Quelta.Workspaces
import Quelta.KnowledgeEditor
import Quelta.KnowledgeBase
import Quelta.Settings

// The pages the shell's routes open other than the activities section, and the full-window page.
// ShellRoutes makes this object on its first use of one of them, so that a window that shows only the
// activities does not read these pages' files (and all they reference) before its first frame.
QtObject {
    id: routePages

    // The ShellRoutes these pages are opened by.
    required property ShellRoutes routes

    readonly property Component knowledgeSection: Component {
        KnowledgeBasePage {
            pages: routePages.routes.knowledgePages
            syncCoordinator: routePages.routes.shell.seams ? routePages.routes.shell.seams.syncCoordinator : null
            startInListView: routePages.routes.shell.seams
                             ? routePages.routes.shell.seams.settings.knowledgeStartsInList : true
            openSettings: () => routePages.routes.openSettings()
            openPageAction: id => routePages.routes.openKnowledgePage(id)
            createPageAction: () => routePages.routes.onAddRequested(1)
        }
    }

    readonly property Component tagsSection: Component {
        TagsPage {
            screen: routePages.routes.tagsScreen
            syncCoordinator: routePages.routes.shell.seams ? routePages.routes.shell.seams.syncCoordinator : null
            onTagOpened: id => routePages.routes.openTag(id)
        }
    }

    // A tag's page inside a resolved record page: the tab shows the tag's name, and deleting the tag
    // leaves the page when it can go back.
    readonly property Component tagDetail: Component {
        TabTitleSetter {
            id: tagTitle
            // The resolved record page around the loader that holds this page.
            readonly property Item host: tagTitle.parent ? tagTitle.parent.parent : null
            title: page.title
            TagDetailPage {
                id: page
                anchors.fill: parent
                screen: routePages.routes.tagsScreen
                feed: routePages.routes.shell.seams ? routePages.routes.shell.seams.activities : null
                tagId: tagTitle.host ? tagTitle.host.entityId : ""
                timeFormat: routePages.routes.shell.seams ? routePages.routes.shell.seams.settings.timeFormat : ""
                backAction: routePages.routes.backActionFor(tagTitle)
                onPageOpened: id => {
                    const navigator = routePages.routes.tabNavigator()
                    if (navigator)
                        navigator.openPath("/tab/knowledge-editor", id)
                    else
                        routePages.routes.router.go("/knowledge/" + id)
                }
                onPageCreateRequested: tagId => {
                    const navigator = routePages.routes.tabNavigator()
                    if (navigator && routePages.routes.knowledgePages)
                        navigator.pushPage({ component: routePages.knowledgeEditor,
                                             properties: { initialTagIds: [tagId] } },
                                           {}, "", undefined, false)
                }
            }
        }
    }

    // A knowledge page: inside a resolved record page it edits that record, alone it is a new page. The
    // tab shows the page's title while it is open.
    readonly property Component knowledgeEditor: Component {
        TabTitleSetter {
            id: knowledgeTitle
            // The resolved record page around the loader that holds this page, when there is one.
            readonly property Item host: knowledgeTitle.parent ? knowledgeTitle.parent.parent : null
            // Tags a new page starts with (the tag page's own tag).
            property var initialTagIds: []
            title: editorPage.tabTitle
            KnowledgeEditorPage {
                id: editorPage
                anchors.fill: parent
                pages: routePages.routes.knowledgePages
                timeFormat: routePages.routes.shell.seams ? routePages.routes.shell.seams.settings.timeFormat : ""
                initialTagIds: knowledgeTitle.initialTagIds
                itemId: knowledgeTitle.host && knowledgeTitle.host.entityId !== undefined
                        ? knowledgeTitle.host.entityId : ""
                bottomInset: routePages.routes.view && routePages.routes.view.mainPage
                             ? routePages.routes.view.mainPage.pageBottomCover : 0
                backAction: routePages.routes.backActionFor(knowledgeTitle)
                detailsAction: point => KnowledgeBaseRoutes.openKnowledgeDetails(
                                   editorPage, editorPage.editor, point,
                                   routePages.routes.tagsScreen ? routePages.routes.tagsScreen.tagList : [])
            }
        }
    }

    readonly property Component tabSettingsPage: Component {
        Item {
            id: tabSettingsHost
            property string title: routePages.routes.router
                                   ? routePages.routes.router.titleOf("settings", routePages.routes.russian) : ""
            SettingsPage {
                anchors.fill: parent
                screen: routePages.routes.shell.seams.makeSettingsScreen(tabSettingsHost)
                actions: routePages.routes.settingsActions
                backAction: routePages.routes.backActionFor(tabSettingsHost)
            }
        }
    }

    readonly property Component activityPage: Component {
        ActivityDetailPage {
            feed: routePages.routes.shell.seams ? routePages.routes.shell.seams.activities : null
            tags: routePages.routes.tagsScreen ? routePages.routes.tagsScreen.tagList : []
            knowledgePages: routePages.routes.tagsScreen ? routePages.routes.tagsScreen.pageList : []
            templates: routePages.routes.shell.seams ? routePages.routes.shell.seams.activityTemplates : null
            timeFormat: routePages.routes.shell.seams ? routePages.routes.shell.seams.settings.timeFormat : ""
            openTag: id => routePages.routes.openTag(id)
            openPage: id => routePages.routes.openKnowledgePage(id)
        }
    }

    readonly property Component syncSettingsPage: Component {
        SyncSettingsPage {
            id: syncPage
            objectName: "syncSettingsPage"
            makeModel: owner => routePages.routes.shell.seams.makeSyncSettingsModel(owner, routePages.routes.russian)
            backAction: routePages.routes.backActionFor(syncPage)
        }
    }

    readonly property Component statisticsPage: Component {
        StatisticsPage {
            feed: routePages.routes.shell.seams ? routePages.routes.shell.seams.activities : null
        }
    }

    readonly property Component fullWindow: Component {
        Item {
            objectName: "routeFrame"

            WindowTitleBar {
                id: titleBar
                objectName: "pageTitleBar"
                anchors { left: parent.left; right: parent.right; top: parent.top }
                windowService: routePages.routes.shell.seams ? routePages.routes.shell.seams.windowService : null
                canGoBack: routePages.routes.canGoBack
                onBackRequested: routePages.routes.back()
            }
            RouterView {
                anchors { left: parent.left; right: parent.right; top: titleBar.bottom; bottom: parent.bottom }
                shell: routePages.routes.shell
                opensInitialPath: false
            }
        }
    }
}
