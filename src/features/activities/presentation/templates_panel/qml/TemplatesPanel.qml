import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Navigation
import Quelta.Activities

// The list a new activity starts from: the saved templates, then the recurring series of the loaded
// activities, narrowed by the filter. Saved templates are renamed, duplicated, deleted and, while nothing
// is filtered, reordered by their drag handles. The panel opens nothing itself: its container answers
// `spawn` (a blueprint) and `openOriginal` (a series).
Item {
    id: panel

    // An ActivityTemplatesPort and an ActivitiesFeed.
    property var templates: null
    property var feed: null
    property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property alias model: rows
    readonly property real rowHeight: 44
    // False once the panel is going: a rename answered after that sends nothing.
    property bool alive: true

    signal spawn(var blueprint)
    signal openOriginal(var series)

    function tr(english, russianText) {
        return panel.russian ? russianText : english
    }

    function openMenu(kind, key, position) {
        const entries = kind === "template"
            ? [{ value: "rename", label: panel.tr("Rename", "Переименовать") },
               { value: "duplicate", label: panel.tr("Duplicate", "Дублировать") },
               { value: "delete", label: panel.tr("Delete", "Удалить"), destructive: true }]
            : [{ value: "open", label: panel.tr("Open original", "Открыть оригинал") }]
        return AnchoredPopups.showAnchoredMenu(panel, position, entries, value => {
            if (!panel.alive || value === undefined)
                return
            if (value === "rename")
                panel.openRename(key)
            else if (value === "duplicate")
                rows.duplicate(key)
            else if (value === "delete")
                rows.remove(key)
            else if (value === "open")
                panel.openOriginal(rows.seriesOf(key))
        })
    }

    function openRename(key) {
        const dialog = renameDialog.createObject(panel, { initial: rows.nameOf(key) })
        if (!dialog)
            return null
        dialog.answerHandler = answer => {
            if (answer !== null && panel.alive)
                rows.rename(key, answer)
        }
        dialog.open()
        return dialog
    }

    implicitWidth: 360
    implicitHeight: list.y + Math.max(list.contentHeight, 1) + 12

    Component.onDestruction: panel.alive = false

    TemplatesPanelModel {
        id: rows
        templates: panel.templates
        feed: panel.feed
        russian: panel.russian
        query: filterInput.text
    }

    StyledText {
        id: heading
        x: 16
        y: 14
        width: panel.width - 32
        text: panel.tr("Templates for Activities", "Шаблоны для активностей")
        style: Theme.text.titleLarge
        elide: Text.ElideRight
    }

    Rectangle {
        id: filterBox
        x: 12
        y: heading.y + heading.height + 10
        width: panel.width - 24
        height: 38
        radius: 12
        color: Theme.colors.subtleFill

        Icon {
            id: searchIcon
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            name: "search"
            size: 18
            color: Theme.colors.textTertiary
        }
        TextInput {
            id: filterInput
            objectName: "templatesFilter"
            anchors.left: searchIcon.right
            anchors.leftMargin: 8
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            clip: true
            color: Theme.colors.textPrimary
            selectionColor: Theme.faded(Theme.colors.accent, Theme.Half)
            selectByMouse: true
            font.family: Theme.text.bodyMedium.family
            font.pixelSize: Theme.text.bodyMedium.size
        }
        StyledText {
            anchors.left: filterInput.left
            anchors.verticalCenter: parent.verticalCenter
            visible: filterInput.text.length === 0
            text: panel.tr("Filter…", "Фильтр…")
            // One line's own height, so the text centres on the icons beside it.
            lineHeight: 1
            style: Theme.text.bodyMedium
            color: Theme.colors.textTertiary
        }
    }

    Flickable {
        id: list
        objectName: "templatesList"
        x: 8
        y: filterBox.y + filterBox.height + 6
        width: panel.width - 16
        height: Math.max(0, Math.min(list.contentHeight, panel.height - list.y - 12))
        contentHeight: rows.empty ? 72 : column.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        interactive: list.contentHeight > list.height && !drag.active

        StyledText {
            objectName: "templatesEmpty"
            visible: rows.empty
            width: list.width
            height: 72
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: panel.tr("No templates yet", "Пока нет шаблонов")
            style: Theme.text.bodyMedium
            color: Theme.colors.textSecondary
        }

        // Rows stand at their index's place from the moment they are made, so a row added or removed
        // never leaves another drawn over its neighbour until a layout pass.
        Item {
            id: column
            width: list.width
            height: repeater.count * panel.rowHeight

            Repeater {
                id: repeater
                model: rows
                delegate: Item {
                    id: slot
                    required property int index
                    required property string kind
                    required property string key
                    required property string title
                    required property var activity
                    required property bool recurring
                    required property bool draggable
                    readonly property bool lifted: drag.active && drag.from === slot.index

                    objectName: "templateRow_" + slot.key
                    y: slot.index * panel.rowHeight
                    width: column.width
                    height: panel.rowHeight
                    z: slot.lifted ? 2 : 0

                    TemplateRow {
                        id: templateRow
                        width: parent.width
                        height: parent.height
                        y: slot.lifted ? drag.offset : drag.shiftOf(slot.index)
                        title: slot.title
                        iconName: ActivityViewRules.iconName(slot.activity)
                        color: ActivityViewRules.typeColorFor(slot.activity, Theme.colors)
                        recurring: slot.recurring
                        showHandle: slot.draggable
                        hoverEnabled: !drag.active
                        onTapped: panel.spawn(rows.blueprintOf(slot.kind, slot.key))
                        onMenuRequested: position => panel.openMenu(slot.kind, slot.key, position)

                        Behavior on y {
                            enabled: !slot.lifted
                            NumberAnimation { duration: 120; easing.type: Easing.OutCubic }
                        }
                        Rectangle {
                            anchors.fill: parent
                            visible: slot.lifted
                            radius: 12
                            color: Theme.colors.elevatedSurface
                            border.width: 1
                            border.color: Theme.faded(Theme.colors.border, Theme.Soft)
                            z: -1
                        }
                    }
                    Connections {
                        target: templateRow.handle
                        function onPressed(mouse) {
                            drag.begin(slot.index, templateRow.handle.mapToItem(null, mouse.x, mouse.y))
                        }
                        function onPositionChanged(mouse) {
                            drag.moveTo(templateRow.handle.mapToItem(null, mouse.x, mouse.y))
                        }
                        function onReleased() { drag.drop() }
                        function onCanceled() { drag.cancel() }
                    }
                }
            }
        }
    }

    // A saved row dragged by its handle: it follows the pointer, the rows it passes make room, the list
    // scrolls while the pointer stays near its edges, and the drop sends the new order.
    QtObject {
        id: drag
        property bool active: false
        property int from: -1
        property real startY: 0
        property real offset: 0
        property point pointer
        readonly property int slotIndex: Math.max(0, Math.min(rows.templateCount - 1,
                                                   Math.round((drag.from * panel.rowHeight + drag.offset)
                                                              / panel.rowHeight)))

        function shiftOf(index) {
            if (!drag.active || index >= rows.templateCount)
                return 0
            if (drag.from < index && index <= drag.slotIndex)
                return -panel.rowHeight
            if (drag.slotIndex <= index && index < drag.from)
                return panel.rowHeight
            return 0
        }
        function columnY(point) {
            return column.mapFromItem(null, point.x, point.y).y
        }
        function begin(index, point) {
            drag.from = index
            drag.pointer = point
            drag.startY = drag.columnY(point)
            drag.offset = 0
            drag.active = true
        }
        function moveTo(point) {
            if (!drag.active)
                return
            drag.pointer = point
            drag.offset = drag.columnY(point) - drag.startY
        }
        function drop() {
            if (!drag.active)
                return
            const from = drag.from
            const slotIndex = drag.slotIndex
            drag.cancel()
            if (slotIndex !== from)
                rows.reorder(from, slotIndex > from ? slotIndex + 1 : slotIndex)
        }
        function cancel() {
            drag.active = false
            drag.from = -1
            drag.offset = 0
        }
    }

    Timer {
        interval: 16
        repeat: true
        running: drag.active
        onTriggered: {
            const y = list.mapFromItem(null, drag.pointer.x, drag.pointer.y).y
            const edge = 32
            let step = 0
            if (y < edge)
                step = -Math.min(12, (edge - y) / 2)
            else if (y > list.height - edge)
                step = Math.min(12, (y - list.height + edge) / 2)
            if (step === 0)
                return
            const top = Math.max(0, Math.min(list.contentHeight - list.height, list.contentY + step))
            if (top !== list.contentY) {
                list.contentY = top
                drag.offset = drag.columnY(drag.pointer) - drag.startY
            }
        }
    }

    Component {
        id: renameDialog
        TemplateRenameDialog { russian: panel.russian }
    }
}
