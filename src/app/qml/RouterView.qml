import QtQuick
import QtQuick.Controls
import Quelta.Theme
import Quelta.App
import Quelta.Tags

// The router's current path as one page.
Item {
    id: root

    required property AppShell shell
    readonly property AppRouter router: root.shell.router
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")
    // False where the content already sits on a path: the page shows where the router is.
    property bool opensInitialPath: true

    function pageFor(name) {
        if (name === "activity-detail")
            return { component: resolvedPage, properties: { kind: "activity" } }
        if (name === "tag-detail")
            return { component: resolvedPage, properties: {
                kind: "tag", recordPage: root.shell.seams && root.shell.seams.tags ? tagDetail : null } }
        if (name === "knowledge-editor")
            return { component: resolvedPage, properties: { kind: "knowledge" } }
        return { component: placeholderPage, properties: {} }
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

    Component {
        id: placeholderPage

        PlaceholderPage {
            router: root.router
        }
    }

    Component {
        id: tagDetail

        TagDetailPage {
            screen: root.shell.seams ? root.shell.seams.tags : null
            tagId: root.router.params.id || ""
            backAction: () => root.router.go("/")
        }
    }

    Component {
        id: resolvedPage

        ResolvedEntityPage {
            router: root.router
        }
    }
}
