import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Navigation
import Quelta.ActivityDetail

// The wide form's header bar: Done, then the more menu ("Save as template" and, when editing, "Delete
// activity") and close. The menu's choice runs once the menu has closed.
Item {
    id: root

    property var doneAction: null
    property var closeAction: null
    property var saveAsTemplateAction: null
    // None while a new activity is created: the menu then has no delete entry.
    property var deleteAction: null
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")
    property var guard: ({ alive: true })

    function openMenu(anchor) {
        const entries = [{ value: "saveAsTemplate", label: root.russian ? "Сохранить как шаблон" : "Save as template",
                           icon: "bookmark_add_outlined", selected: false, destructive: false }]
        if (root.deleteAction) {
            entries.push({ divider: true })
            entries.push({ value: "delete", label: root.russian ? "Удалить активность" : "Delete activity",
                           icon: "delete_outline_rounded", selected: false, destructive: true })
        }
        const guard = root.guard
        return AnchoredPopups.showAnchoredMenu(root, anchor, entries, chosen => {
            if (!guard.alive)
                return
            if (chosen === "saveAsTemplate" && root.saveAsTemplateAction)
                root.saveAsTemplateAction()
            else if (chosen === "delete" && root.deleteAction)
                root.deleteAction()
        })
    }

    objectName: "desktopHeader"
    implicitHeight: 52
    Component.onDestruction: root.guard.alive = false

    PillButton {
        objectName: "headerDone"
        x: 12
        height: 36
        anchors.verticalCenter: parent.verticalCenter
        label: root.russian ? "Готово" : "Done"
        textStyle: Theme.restyled(Theme.text.bodyMedium, Font.Bold, Theme.colors.textPrimary)
        tapAction: () => { if (root.doneAction) root.doneAction() }
    }
    Row {
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        CircleIconButton {
            objectName: "headerMore"
            size: 36
            iconName: "more_horiz"
            iconSize: 16
            menuAnchorAction: point => root.openMenu(point)
        }
        CircleIconButton {
            objectName: "headerClose"
            size: 36
            iconName: "close"
            iconSize: 16
            tapAction: () => { if (root.closeAction) root.closeAction() }
        }
    }
}
