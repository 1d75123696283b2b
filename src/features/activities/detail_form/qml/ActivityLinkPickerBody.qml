import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Pickers
import Quelta.ActivityDetail

// The rows of the activity link picker: type icon, title, type label, and a check for linked ones. A
// tap asks for the kind of link; a kind chosen while the picker is open acts, then closes it.
LinkPickerScaffold {
    id: root

    // [{ id, title, type, linked, canBeParent, canBeRelated }]
    property var rows: []
    property var handlers: ({})
    property var guard: ({ alive: true })

    function typeLook(type) {
        if (type === 0)
            return { icon: "loop_rounded", color: Theme.colors.success,
                     label: root.russian ? "Привычка" : "Habit" }
        if (type === 2)
            return { icon: "event_rounded", color: Theme.colors.info, label: root.russian ? "Событие" : "Event" }
        return { icon: "task_alt_rounded", color: Theme.colors.taskAccent, label: root.russian ? "Задача" : "Task" }
    }

    function pick(row) {
        const guard = root.guard
        const handlers = root.handlers
        ActivityPickerFrame.chooseActivityLinkType(root, row.title, row.canBeRelated, row.canBeParent, kind => {
            if (kind === undefined || kind === null || !guard.alive)
                return
            const handler = handlers[kind]
            if (handler)
                handler(row.id)
            root.close()
        })
    }

    objectName: "activityLinkPicker"
    title: root.russian ? "Связанные активности" : "Linked activities"
    searchHint: root.russian ? "Поиск активностей..." : "Search activities..."
    noMatchText: root.russian ? "Активностей не найдено" : "No activities found"
    emptyText: root.russian ? "Нет активных активностей" : "No active activities"
    iconName: "check_circle_outline_rounded"
    texts: root.rows.map(row => row.title)
    Component.onDestruction: root.guard.alive = false
    delegate: LinkPickerTile {
        property int rowIndex: -1
        readonly property var row: rowIndex >= 0 && rowIndex < root.rows.length ? root.rows[rowIndex] : ({})
        readonly property var look: root.typeLook(row.type)
        objectName: "linkRow_" + (row.id ?? "")
        iconName: look.icon
        iconColor: look.color
        title: row.title ?? ""
        subtitle: look.label
        selected: !!row.linked
        onTapped: root.pick(row)
    }
}
