pragma Singleton
import QtQuick
import Quelta.Shared

// The entry points of anchored menus and panels. Menu entries are plain objects: { value, label, icon,
// selected, destructive } for an option and { divider: true } for a separator line. Views are made from
// their files by URL so that this singleton does not depend on its own module.
QtObject {
    function make(file, context, properties) {
        const component = Qt.createComponent(Qt.resolvedUrl(file))
        if (component.status !== Component.Ready) {
            console.warn(component.errorString())
            return null
        }
        return component.createObject(context, properties)
    }

    // Shows `entries` at the window point `position`; `onResult` gets the tapped option's value, or
    // undefined when the menu was dismissed.
    function showAnchoredMenu(context, position, entries, onResult) {
        const menu = make("AnchoredPopup.qml", context,
                          { anchorPoint: position, minWidth: 170, maxWidth: 250, resultHandler: onResult })
        if (!menu)
            return null
        menu.content = make("AnchoredMenuBody.qml", menu.holder, { popup: menu, entries: entries })
        menu.open()
        return menu
    }

    // Shows an item made from `component` in a panel at `position`. The item closes the panel with a result
    // through its `panel` property (`panel.finish(value)`) when it declares one.
    function showAnchoredPanel(component, context, position, minWidth, maxWidth, onResult) {
        const panel = make("AnchoredPopup.qml", context, {
            anchorPoint: position, scaled: true,
            minWidth: minWidth === undefined ? 240 : minWidth,
            maxWidth: maxWidth === undefined ? 300 : maxWidth, resultHandler: onResult })
        if (!panel)
            return null
        const content = component.createObject(panel.holder)
        if (content) {
            if ("panel" in content)
                content.panel = panel
            panel.content = content
        }
        panel.open()
        return panel
    }
}
