pragma Singleton
import QtQuick
import Quelta.Shared
import Quelta.Navigation
import Quelta.Pickers

// The entry points of the pickers. Results are callbacks, as with the other routes: `onResult` is called
// once when the picker closes. Views are made from their files by URL so that this singleton does not
// depend on its own module.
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
        const window = context ? context.Window.window : null
        return window ? window.width : 0
    }

    // Shows `body` (an Item with `popup`) as a dialog on wide windows and a bottom sheet on others.
    function showLinkPicker(context, body, onResult, dismissResult) {
        const form = Pickers.linkPickerForm(windowWidth(context))
        const popup = make("PickerPopup.qml", context, {
            form: form, resultHandler: onResult === undefined ? null : onResult,
            dismissResult: dismissResult === undefined ? null : dismissResult })
        if (!popup)
            return null
        if ("dialogLayout" in body)
            body.dialogLayout = form === "dialog"
        popup.body = body
        popup.open()
        return popup
    }

    // `items` are {id, title, iconName, iconColor, subtitle}; `onResult` gets the ids chosen, a copy of
    // `selectedIds` with the user's toggles, however the picker closes.
    function showLinkMultiSelectPicker(context, options, onResult) {
        const body = make("LinkMultiSelectBody.qml", null, {
            title: options.title, searchHint: options.searchHint, noMatchText: options.noMatchText,
            emptyText: options.emptyText, iconName: options.iconName ?? "inbox", items: options.items,
            selection: (options.selectedIds ?? []).slice() })
        if (!body)
            return null
        const popup = showLinkPicker(context, body, () => {
            const chosen = body.selection.slice()
            body.destroy()
            onResult(chosen)
        }, () => body.selection.slice())
        return popup
    }

    // The tags of the workspace (`tags`: the records of TagChoices.items) with search and multiple choice.
    function showTagPicker(context, tags, selectedIds, onResult, russian) {
        const ru = russian === undefined ? Qt.uiLanguage.startsWith("ru") : russian
        if (context.Window.window && context.Window.window.activeFocusItem)
            context.Window.window.activeFocusItem.focus = false
        return showLinkMultiSelectPicker(context, {
            title: ru ? "Теги" : "Tags", searchHint: ru ? "Поиск тегов..." : "Search tags...",
            emptyText: ru ? "Нет тегов" : "No tags", noMatchText: ru ? "Тегов не найдено" : "No tags found",
            iconName: "sell", items: tags, selectedIds: selectedIds }, onResult)
    }

    // The icon sheet: a bottom sheet on compact windows, an anchored panel on wide ones with an anchor
    // (a window point), a dialog otherwise. `onResult` gets the chosen icon's name or undefined;
    // `onColorSelected`, when given, gets each colour picked (a color, or undefined for none).
    function showIconMenuSheet(context, selectedIcon, anchorPosition, onResult, onColorSelected, selectedColor) {
        const form = Pickers.iconSheetForm(windowWidth(context), anchorPosition !== undefined
                                           && anchorPosition !== null)
        const properties = {
            // The bottom sheet's frame draws its own handle; only the centred dialog shows the body's.
            selectedIcon: selectedIcon ?? "", showHandle: form === "dialog",
            colorCallback: onColorSelected ?? null, currentColor: selectedColor }
        if (form === "anchoredPanel") {
            const component = Qt.createComponent(Qt.resolvedUrl("IconMenuSheet.qml"))
            const panel = AnchoredPopups.showAnchoredPanel(component, context, anchorPosition, 360, 360, onResult)
            if (panel && panel.content) {
                for (const key in properties)
                    panel.content[key] = properties[key]
                panel.content.implicitHeight = 420
            }
            return panel
        }
        const sheet = make("IconMenuSheet.qml", null, properties)
        if (!sheet)
            return null
        const popup = make("PickerPopup.qml", context, { form: form, resultHandler: onResult })
        if (!popup)
            return null
        if (form === "bottomSheet")
            sheet.implicitHeight = Qt.binding(() => popup.screenHeight * 0.7)
        else {
            sheet.implicitWidth = 560
            sheet.implicitHeight = 520
        }
        popup.body = sheet
        popup.open()
        return popup
    }
}
