pragma Singleton
import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Navigation

// The entry points of the workspace screens. Views are made from their files by URL so that this
// singleton does not depend on its own module.
QtObject {
    function make(file, parentItem, properties) {
        const component = Qt.createComponent(Qt.resolvedUrl(file))
        if (component.status !== Component.Ready) {
            console.warn(component.errorString())
            return null
        }
        return component.createObject(parentItem, properties)
    }

    function windowWidth(context) {
        return context && context.Window.window ? context.Window.window.width : 0
    }

    // The workspace switcher. `screens` is the shell's WorkspaceScreens (`shell.seams.workspaceScreens`);
    // without `anchor` (a window point) it is a bottom sheet, with one a panel anchored there. Answers the
    // sheet or panel; `onClosed`, when given, is called when it closes.
    function showWorkspaceSwitcher(context, screens, anchor, onClosed) {
        if (!context || !screens)
            return null
        const ru = Qt.uiLanguage.startsWith("ru")
        if (anchor !== undefined && anchor !== null) {
            const component = Qt.createComponent(Qt.resolvedUrl("WorkspaceSwitcherList.qml"))
            const panel = AnchoredPopups.showAnchoredPanel(component, context, anchor, 240, 300,
                                                           () => { if (onClosed) onClosed() })
            if (panel && panel.content) {
                panel.content.objectName = "workspaceSwitcherPanel"
                panel.content.compact = true
                panel.content.screens = screens
                panel.content.model = screens.makeSwitcher(panel.content, ru)
            }
            return panel
        }
        const sheet = make("WorkspaceSheet.qml", context, { resultHandler: () => { if (onClosed) onClosed() } })
        if (!sheet)
            return null
        const body = make("WorkspaceSwitcherList.qml", sheet,
                         { objectName: "workspaceSwitcherSheet", compact: false, screens: screens })
        body.model = screens.makeSwitcher(body, ru)
        body.closer = () => sheet.close()
        sheet.body = body
        sheet.open()
        return sheet
    }

    // The members panel of a workspace: a bottom sheet below 1024 pixels, else a panel at most 360 wide at
    // `anchor`.
    function showWorkspaceMembers(context, screens, workspaceId, anchor) {
        if (!context || !screens)
            return null
        const ru = Qt.uiLanguage.startsWith("ru")
        if (windowWidth(context) >= 1024) {
            const component = Qt.createComponent(Qt.resolvedUrl("WorkspaceMembersPanel.qml"))
            const panel = AnchoredPopups.showAnchoredPanel(component, context, anchor ? anchor : Qt.point(0, 0), 300, 360)
            if (panel && panel.content) {
                panel.content.objectName = "workspaceMembersPanel"
                panel.content.model = screens.makeMembers(panel.content, workspaceId, ru)
            }
            return panel
        }
        const sheet = make("WorkspaceSheet.qml", context, {})
        if (!sheet)
            return null
        const body = make("WorkspaceMembersPanel.qml", sheet, { objectName: "workspaceMembersPanel" })
        body.model = screens.makeMembers(body, workspaceId, ru)
        sheet.body = body
        sheet.open()
        return sheet
    }

    // The workspace name dialog: `initial` null for a new workspace, else the current name. `answerHandler`
    // gets the text as typed, or null.
    function promptWorkspaceName(context, initial, russian, answerHandler) {
        const dialog = make("WorkspaceNameDialog.qml", context, {
            initial: initial === null || initial === undefined ? "" : initial,
            renaming: initial !== null && initial !== undefined, russian: russian, answerHandler: answerHandler })
        if (dialog)
            dialog.open()
        return dialog
    }

    // A destructive question; `answerHandler` gets true only for the action.
    function confirm(context, question, actionLabel, russian, answerHandler) {
        const dialog = make("WorkspaceConfirmDialog.qml", context,
                            { question: question, actionLabel: actionLabel, russian: russian, answerHandler: answerHandler })
        if (dialog)
            dialog.open()
        return dialog
    }
}
