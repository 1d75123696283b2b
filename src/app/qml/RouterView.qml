import QtQuick
import QtQuick.Controls
import Quelta.Theme
import Quelta.App
import Quelta.Auth
import Quelta.Activities
import Quelta.Tags
import Quelta.SyncSettings
import Quelta.KnowledgeEditor
import Quelta.KnowledgeBase
import Quelta.Settings

// The router's current path as one page.
Item {
    id: root

    required property AppShell shell
    readonly property AppRouter router: root.shell.router
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")
    // False where the content already sits on a path: the page shows where the router is.
    property bool opensInitialPath: true

    function pageFor(name) {
        if (name === "activity-detail" || name === "new-activity")
            return { component: activityPage, properties: {} }
        if (name === "statistics")
            return { component: statisticsPage, properties: {} }
        if (name === "tag-detail")
            return { component: resolvedPage, properties: {
                kind: "tag", recordPage: root.shell.seams && root.shell.seams.tags ? tagDetail : null } }
        if (name === "knowledge-editor")
            return { component: resolvedPage, properties: {
                kind: "knowledge", recordPage: root.shell.seams && root.shell.seams.knowledge ? knowledgePage : null } }
        if (name === "new-knowledge" && root.shell.seams && root.shell.seams.knowledge)
            return { component: newKnowledgePage, properties: {} }
        if (name === "login")
            return { component: loginPage, properties: {} }
        if (name === "register")
            return { component: registerPage, properties: {} }
        if (name === "welcome")
            return { component: welcomePage, properties: {} }
        if (name === "sync-settings" && root.shell.seams)
            return { component: syncSettingsPage, properties: {} }
        if (name === "settings" && root.shell.seams)
            return { component: settingsPage, properties: {} }
        return { component: notFoundPage, properties: {} }
    }

    function show() {
        if (!root.router)
            return
        const name = root.router.routeName
        const page = root.pageFor(name)
        const properties = Object.assign({
            routeName: name,
            title: root.router.titleOf(name, root.russian),
            entityId: root.router.params.id || "",
            pageArgs: root.router.pageArgs
        }, page.properties)
        // An entity page stays in place when only its id changed, and loads the new record.
        const top = stack.currentItem
        if (top && top.routeName === name && top.kind !== undefined && page.component === resolvedPage) {
            top.entityId = properties.entityId
            return
        }
        stack.replace(null, page.component, properties, StackView.Immediate)
    }

    Connections {
        target: root.router
        function onNavigated() { root.show() }
    }

    Component.onCompleted: {
        if (root.opensInitialPath)
            root.shell.openInitialPath()
        else
            root.show()
    }

    StackView {
        id: stack
        objectName: "routerStack"
        anchors.fill: parent
    }

    // A path the router does not know, or a page that needs an open account while none is open.
    Component {
        id: notFoundPage

        NotFoundPage {
            router: root.router
        }
    }

    // The sign-in pages make their own state holder and end in an account switch; "/welcome" ends at "/".
    Component {
        id: loginPage

        LoginPage {
            property string routeName
            property string title
            property string entityId
            property var pageArgs
            makeModel: owner => root.shell.seams.makeAuthModel(owner)
            goTo: path => root.router.go(path)
            onSwitchAccountRequested: root.shell.switchAccount()
        }
    }

    Component {
        id: registerPage

        RegisterPage {
            property string routeName
            property string title
            property string entityId
            property var pageArgs
            makeModel: owner => root.shell.seams.makeAuthModel(owner)
            goTo: path => root.router.go(path)
            onSwitchAccountRequested: root.shell.switchAccount()
        }
    }

    Component {
        id: welcomePage

        WelcomePage {
            property string routeName
            property string title
            property string entityId
            property var pageArgs
            settings: root.shell.seams.settings
            makeModel: owner => root.shell.seams.makeWelcomeModel(owner)
            goTo: path => root.router.go(path)
        }
    }

    // The title bar above goes back; the page has no back button of its own here.
    Component {
        id: syncSettingsPage

        SyncSettingsPage {
            objectName: "syncSettingsPage"
            property string routeName
            property string title
            property string entityId
            property var pageArgs
            makeModel: owner => root.shell.seams.makeSyncSettingsModel(owner, root.russian)
        }
    }

    Component {
        id: settingsPage

        Item {
            id: settingsHost
            property string routeName
            property string title
            property string entityId
            property var pageArgs
            SettingsPage {
                anchors.fill: parent
                screen: root.shell.seams.makeSettingsScreen(settingsHost)
                actions: SettingsActions { shell: root.shell; context: settingsHost }
                backAction: () => root.router.go("/")
            }
        }
    }

    Component {
        id: activityPage

        ActivityDetailPage {
            property string routeName
            property string title
            property string entityId
            property var pageArgs: ({})
            feed: root.shell.seams ? root.shell.seams.activities : null
            activityId: entityId
            initialDueDate: pageArgs.initialDueDate || null
        }
    }

    Component {
        id: statisticsPage

        StatisticsPage {
            property string routeName
            property string title
            property string entityId
            property var pageArgs: ({})
            feed: root.shell.seams ? root.shell.seams.activities : null
            day: pageArgs.initialDay || null
        }
    }

    Component {
        id: tagDetail

        TagDetailPage {
            screen: root.shell.seams ? root.shell.seams.tags : null
            feed: root.shell.seams ? root.shell.seams.activities : null
            tagId: root.router.params.id || ""
            timeFormat: root.shell.seams ? root.shell.seams.settings.timeFormat : ""
            backAction: () => root.router.go("/")
        }
    }

    Component {
        id: knowledgePage

        KnowledgeEditorPage {
            id: routedPage
            pages: root.shell.seams ? root.shell.seams.knowledge : null
            timeFormat: root.shell.seams ? root.shell.seams.settings.timeFormat : ""
            itemId: root.router.params.id || ""
            backAction: () => root.router.go("/")
            detailsAction: point => KnowledgeBaseRoutes.openKnowledgeDetails(
                               routedPage, routedPage.editor, point,
                               root.shell.seams && root.shell.seams.tags ? root.shell.seams.tags.tagList : [])
        }
    }

    Component {
        id: newKnowledgePage

        KnowledgeEditorPage {
            property string routeName
            property string title
            property string entityId
            property var pageArgs
            id: newRoutedPage
            pages: root.shell.seams ? root.shell.seams.knowledge : null
            timeFormat: root.shell.seams ? root.shell.seams.settings.timeFormat : ""
            backAction: () => root.router.go("/")
            detailsAction: point => KnowledgeBaseRoutes.openKnowledgeDetails(
                               newRoutedPage, newRoutedPage.editor, point,
                               root.shell.seams && root.shell.seams.tags ? root.shell.seams.tags.tagList : [])
        }
    }

    Component {
        id: resolvedPage

        ResolvedEntityPage {
            router: root.router
        }
    }
}
