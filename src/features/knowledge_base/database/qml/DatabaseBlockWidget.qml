import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.TextInput
import Quelta.Database

// An inline database in a page: its title, the view bar and toolbar, and the active view. Every action
// goes to the block's model, which hands the changed block to the page.
Item {
    id: root

    // The block marquee leaves presses here to the block's own drags, resizes and cells.
    readonly property bool keepsOwnPress: true
    property DatabaseBlockModel model: null
    property real leftInset: 59
    // Room the host page leaves to the right of this block: the board, wider than a page's text as soon as
    // it has a few columns, reaches into it.
    property real rightBleed: 0
    property bool compact: false
    property bool russian: Qt.uiLanguage.startsWith("ru")
    // The settings' time format ("system", "h24", "h12"); empty until the settings are loaded.
    property string timeFormat: ""
    // The host page's visible area in this item's coordinates.
    property real viewportTop: 0
    property real viewportHeight: 100000
    readonly property Item body: bodyLoader.item

    implicitHeight: column.implicitHeight + 16

    Column {
        id: column
        y: 8
        width: root.width

        // One line; Enter at its start adds an empty block above, Backspace there removes one.
        SqueezeCaretField {
            id: titleField
            objectName: "databaseTitle"
            x: root.leftInset
            width: root.width - root.leftInset
            controller: root.model ? root.model.titleController : null
            maxLines: 1
            style: {
                const s = DbRules.restyled(Theme.text.headlineMedium, 700, Theme.colors.textPrimary)
                s.size = 22
                s.height = 1.4
                return s
            }
            caretColor: Theme.colors.textPrimary
            caretHeight: 26
            hint: root.russian ? "База данных" : "Database"
            hintColor: Theme.colors.textTertiary
            proofread: true
            onAccepted: {
                if (!root.model || !root.model.titleController.enter())
                    titleField.field.focus = false
            }
        }
        Item { width: 1; height: 12 }
        Row {
            x: root.leftInset
            width: root.width - root.leftInset
            spacing: 6
            DatabaseViewBar {
                objectName: "viewBar"
                width: parent.width - toolbar.width - 6
                views: root.model ? root.model.views : []
                activeViewId: root.model ? root.model.activeViewId : ""
                russian: root.russian
                onSelectView: id => root.model.selectView(id)
                onAddView: DbDialogs.showAddViewMenu(root, type => root.model.addView(type))
            }
            DatabaseToolbar {
                id: toolbar
                objectName: "toolbar"
                russian: root.russian
                onAddRow: root.model.addRow()
                onOpenViewMenu: {
                    const m = root.model
                    const view = m.activeView
                    DbDialogs.showViewMenu(root, view, m.views.length > 1, m.pageOpenMode, m.showPropertiesInPage, {
                        rename: name => m.renameView(view.id, name),
                        changeType: type => m.changeViewType(view.id, type),
                        setOpenMode: mode => m.setPageOpenMode(mode),
                        setShowProperties: on => m.setShowPropertiesInPage(on),
                        setCardPreview: on => m.setViewCardPreview(view.id, on),
                        duplicate: () => m.duplicateView(view.id),
                        remove: () => m.deleteView(view.id)
                    })
                }
                onOpenTemplates: {
                    const m = root.model
                    DbDialogs.showTemplatesMenu(root, m.templates, {
                        listChanged: templates => m.setTemplates(templates),
                        create: () => m.createTemplate(),
                        open: t => m.openTemplate(t),
                        duplicatePage: t => m.duplicateTemplatePage(t),
                        deletePage: t => m.deleteTemplatePage(t),
                        makeRecord: t => m.spawnFromTemplate(t, undefined)
                    })
                }
            }
        }
        Item { width: 1; height: 20 }
        Loader {
            id: bodyLoader
            x: root.model && root.model.activeViewType === 0 && !root.compact ? 0 : root.leftInset
            width: root.width - x + (root.model && root.model.activeViewType === 3 ? root.rightBleed : 0)
            sourceComponent: !root.model ? null : root.model.activeViewType === 0 ? tableView
                                                 : root.model.activeViewType === 3 ? boardView
                                                 : root.model.activeViewType === 2 ? galleryView
                                                 : root.model.activeViewType === 1 ? timelineView : otherView
        }
    }

    Component {
        id: tableView
        DatabaseTable {
            objectName: "databaseTable"
            model: root.model
            gutterWidth: Math.max(root.leftInset, 24)
            compact: root.compact
            russian: root.russian
            timeFormat: root.timeFormat
            viewportTop: root.viewportTop - bodyLoader.y - column.y
            viewportHeight: root.viewportHeight
        }
    }
    Component {
        id: boardView
        DatabaseBoardView {
            objectName: "databaseBoard"
            model: root.model
            russian: root.russian
        }
    }
    Component {
        id: galleryView
        DatabaseGalleryView {
            objectName: "databaseGallery"
            model: root.model
            compact: root.compact
            russian: root.russian
        }
    }
    Component {
        id: timelineView
        DatabaseTimelineView {
            objectName: "databaseTimeline"
            model: root.model
            russian: root.russian
            timeFormat: root.timeFormat
        }
    }
    Component {
        id: otherView
        DbText {
            objectName: "otherView"
            style: Theme.text.bodyMedium
            color: Theme.colors.textTertiary
            text: DbRules.viewTypeLabel(root.model.activeViewType, root.russian)
        }
    }
}
