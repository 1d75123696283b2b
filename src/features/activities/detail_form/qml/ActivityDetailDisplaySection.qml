import QtQuick
import Quelta.Theme
import Quelta.ActivityDetail

// "Display": where the activity shows, three switches each flipping only its own flag.
ActivityDetailFormGroup {
    id: root

    property ActivityDetailFormModel form: null
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")

    objectName: "displaySection"
    title: root.russian ? "Отображение" : "Display"

    DisplayToggleRow {
        objectName: "toggleTimeline"
        iconName: "timeline_rounded"
        label: root.russian ? "Таймлайн" : "Timeline"
        value: root.form ? root.form.showOnTimeline : true
        changeAction: value => root.form.setShowOnTimeline(value)
    }
    DisplayToggleRow {
        objectName: "toggleList"
        iconName: "view_list_rounded"
        label: root.russian ? "Список" : "List"
        value: root.form ? root.form.showInList : true
        changeAction: value => root.form.setShowInList(value)
    }
    DisplayToggleRow {
        objectName: "toggleCategories"
        iconName: "grid_view_rounded"
        label: root.russian ? "Категории" : "Categories"
        value: root.form ? root.form.showInCategories : true
        changeAction: value => root.form.setShowInCategories(value)
    }
}
