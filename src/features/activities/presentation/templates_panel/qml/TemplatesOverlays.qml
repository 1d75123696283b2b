pragma Singleton
import QtQuick
import Quelta.Pickers
import Quelta.Navigation

// The templates panel as a bottom sheet (compact windows) and as a popover at a window point (wider
// windows). A pick closes the container first and then opens the detail form from `context` on a new
// activity with the blueprint as its seed and the due date given here; "Open original" opens the series.
// `options`: { templates, feed, openDetail: (context, options) → ..., onClosed: () → ... }, each
// optional; the templates and the feed default to those of the nearest view offering the form's inputs.
QtObject {
    id: overlays

    // The form's opener and inputs come through the body (`body.overlays`): this singleton does not
    // import its own module, whose opener singleton would then depend on it.
    function inputs(body, context, options) {
        const given = options || {}
        const found = body.overlays.inputsOf(context)
        return {
            templates: given.templates !== undefined ? given.templates : (found.templates || null),
            feed: given.feed !== undefined ? given.feed : (found.feed || null),
            openDetail: given.openDetail
                        || ((at, values) => body.overlays.showActivityDetailOverlay(at, values)),
            onClosed: given.onClosed || null
        }
    }

    // The body is made apart from its popup, so it goes with it explicitly.
    function finished(body, use) {
        // Its size bindings belong to the frame; they are dropped and the body taken out before the frame
        // goes, so they are never run against nothing.
        body.width = body.width
        body.height = body.height
        body.parent = null
        body.destroy()
        if (use.onClosed)
            use.onClosed()
    }

    // Gives the sheet's popup.
    function showActivityTemplatesSheet(context, initialDueDate, options) {
        if (!context)
            return null
        const body = overlays.sheetBody.createObject(null)
        if (!body)
            return null
        const use = overlays.inputs(body, context, options)
        body.templates = use.templates
        body.feed = use.feed
        const dueDate = initialDueDate === undefined ? null : initialDueDate
        const popup = overlays.sheet.createObject(context, {
            form: "bottomSheet", resultHandler: () => overlays.finished(body, use) })
        if (!popup) {
            body.destroy()
            return null
        }
        body.spawn.connect(blueprint => {
            popup.close()
            use.openDetail(context, { seed: blueprint, initialDueDate: dueDate })
        })
        body.openOriginal.connect(series => {
            popup.close()
            use.openDetail(context, { activity: series })
        })
        popup.objectName = "templatesSheet"
        popup.body = body
        popup.open()
        return popup
    }

    // `position`: the window point the popover is anchored at. Gives the popover's popup.
    function showActivityTemplatesPopover(context, initialDueDate, position, options) {
        if (!context)
            return null
        const body = overlays.popoverBody.createObject(null)
        if (!body)
            return null
        const use = overlays.inputs(body, context, options)
        body.templates = use.templates
        body.feed = use.feed
        const dueDate = initialDueDate === undefined ? null : initialDueDate
        const popup = AnchoredPopups.make("AnchoredPopup.qml", context, {
            anchorPoint: position, scaled: true, minWidth: 360, maxWidth: 360,
            resultHandler: () => overlays.finished(body, use) })
        if (!popup) {
            body.destroy()
            return null
        }
        body.parent = popup.holder
        body.spawn.connect(blueprint => {
            popup.finish(undefined)
            use.openDetail(context, { seed: blueprint, initialDueDate: dueDate })
        })
        body.openOriginal.connect(series => {
            popup.finish(undefined)
            use.openDetail(context, { activity: series })
        })
        popup.objectName = "templatesPopover"
        popup.content = body
        popup.open()
        return popup
    }

    property Component sheet: Component { PickerPopup {} }
    // Made from their files, so this singleton does not depend on its own module's views.
    readonly property Component sheetBody: Qt.createComponent(Qt.resolvedUrl("TemplatesSheetBody.qml"))
    readonly property Component popoverBody: Qt.createComponent(Qt.resolvedUrl("TemplatesPopoverBody.qml"))
}
