pragma Singleton
import QtQuick
import Quelta.Shared
import Quelta.Navigation

// How the settings screen opens and offers its choices. Views are made from their files by URL so that
// this singleton does not depend on its own module.
QtObject {
    // The sync settings page the account section leads to.
    readonly property string syncSettingsPath: "/sync-settings"
    readonly property string loginPath: "/login"

    function make(file, context, properties) {
        const component = Qt.createComponent(Qt.resolvedUrl(file))
        if (component.status !== Component.Ready) {
            console.warn(component.errorString())
            return null
        }
        return component.createObject(context, properties)
    }

    // Offers `choices` ([{ value, label, selected, icon?, flag? }]): a bottom sheet when the view is not
    // wide or no anchor is known, otherwise an anchored menu at the anchor (a window point). `onResult`
    // gets the chosen value, or undefined when dismissed.
    function showSettingsChoice(context, title, choices, anchor, wide, onResult) {
        if (!wide || !anchor) {
            const sheet = make("SettingsChoiceSheet.qml", context,
                               { title: title, choices: choices, resultHandler: onResult })
            if (sheet)
                sheet.open()
            return sheet
        }
        const entries = choices.map(choice => ({ value: choice.value, label: choice.label,
                                                 icon: choice.icon || "", selected: choice.selected }))
        return AnchoredPopups.showAnchoredMenu(context, anchor, entries, onResult)
    }

    // The settings screen: a page on compact windows (through `openPage`), a dialog from 600 on.
    // `options`: { screen, host: { goTo, openWorkspaceSwitcher, workspaces, router } }.
    function openSettings(context, windowWidth, openPage, options) {
        if (ViewUtils.isCompact(windowWidth)) {
            openPage()
            return null
        }
        const dialog = make("SettingsDesktopDialog.qml", context, options)
        if (dialog)
            dialog.open()
        return dialog
    }
}
