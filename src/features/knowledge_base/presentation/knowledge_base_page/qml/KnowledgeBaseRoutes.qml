pragma Singleton
import QtQuick
import Quelta.Shared
import Quelta.Navigation
import Quelta.Pickers

// Opening the favourites panel and the page details panel. Views are made from their files by URL so
// that this singleton does not depend on its own module.
QtObject {
    function make(file, parentItem, properties) {
        const component = Qt.createComponent(Qt.resolvedUrl(file))
        if (component.status !== Component.Ready) {
            console.warn(component.errorString())
            return null
        }
        return component.createObject(parentItem, properties)
    }

    function isCompact(context) {
        const window = context ? context.Window.window : null
        return window ? ViewUtils.isCompact(window.width) : false
    }

    // The favourites (records of the favourite pages when opened): a bottom sheet on compact windows, a
    // dialog otherwise. A tap on a page closes the panel before `openAction` runs.
    function showFavorites(context, items, openAction, removeAction) {
        const file = isCompact(context) ? "FavoritesBottomSheet.qml" : "FavoritesDialog.qml"
        const panel = make(file, context, { items: items, removeAction: removeAction })
        if (!panel)
            return null
        panel.openAction = page => {
            panel.close()
            if (openAction)
                openAction(page)
        }
        panel.open()
        return panel
    }

    // The page's details: the form in a bottom sheet on compact windows, otherwise the menu at `anchor`
    // (a window point; the window's top right corner without one). `tags` are the workspace's tags as
    // { id, name, color, iconName }. `closedAction` runs when the sheet has closed or the chosen menu
    // action has run.
    // `source` is the page screen's editor model, or a KnowledgeDetails already made for it.
    function openKnowledgeDetails(context, source, anchor, tags, closedAction) {
        const details = detailsFor(context, source)
        if (!details)
            return null
        if (isCompact(context)) {
            const sheet = make("KnowledgeDetailsSheet.qml", context,
                               { details: details, tags: tags || [], closedAction: closedAction || null })
            if (sheet)
                sheet.open()
            return sheet
        }
        return showKnowledgeDetailsMenu(context, details, anchor, tags, closedAction)
    }

    // Details made for an editor model belong to the page screen that asked for them.
    function detailsFor(context, source) {
        if (!source)
            return null
        if (typeof source.snapshot === "function")
            return source
        const made = Qt.createQmlObject("import Quelta.KnowledgeBase; KnowledgeDetails {}", context, "details")
        made.editor = source
        return made
    }

    function showKnowledgeDetailsMenu(context, details, anchor, tags, closedAction) {
        const russian = Qt.uiLanguage.startsWith("ru")
        const window = context.Window.window
        const position = anchor !== undefined && anchor !== null ? anchor : Qt.point(window ? window.width : 0, 0)
        // Every action uses the values read as the menu opens.
        const state = details.snapshot()
        const done = () => { if (closedAction) closedAction() }
        return AnchoredPopups.showAnchoredMenu(context, position, details.menuEntries(russian), value => {
            // A page screen that went while the menu was open takes no action.
            if (value === undefined || !details || !details.editor) {
                done()
                return
            }
            if (value === "icon") {
                PickerRoutes.showIconMenuSheet(context, state.iconName, position, chosen => {
                    if (chosen !== undefined && chosen !== null && details && details.editor)
                        details.setIcon(details.pickedIconName(chosen))
                    done()
                }, color => { if (details && details.editor) details.setColor(color) }, state.color)
            } else if (value === "removeIcon") {
                details.setIcon("")
                done()
            } else if (value === "tags") {
                const items = (tags || []).map(tag => ({ id: tag.id, title: tag.name, iconName: tag.iconName || "sell",
                                                         iconColor: tag.color }))
                PickerRoutes.showTagPicker(context, items, state.tagIds, chosen => {
                    if (details && details.editor)
                        details.setTags(chosen)
                    done()
                }, russian)
            } else if (value === "fullWidth") {
                details.setFullWidth(!state.isFullWidth)
                done()
            } else if (value === "hideFromGraph") {
                details.setHideFromGraph(!state.hideFromGraph)
                done()
            } else if (value === "delete") {
                confirmDelete(context, () => { if (details && details.editor) details.deletePage() })
                done()
            }
        })
    }

    function confirmDelete(context, deleteAction) {
        const dialog = make("KnowledgeDeleteDialog.qml", context, { deleteAction: deleteAction })
        if (dialog)
            dialog.open()
        return dialog
    }
}
