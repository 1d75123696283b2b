pragma Singleton
import QtQuick
import Quelta.Shared

// Opening pages and dialogs over the current view. Views are made from their files by URL so that this
// singleton does not depend on its own module.
QtObject {
    function make(file, parentItem, properties) {
        const component = Qt.createComponent(Qt.resolvedUrl(file))
        if (component.status !== Component.Ready) {
            console.warn(component.errorString())
            return null
        }
        return component.createObject(parentItem, properties)
    }

    // Pushes `page` with the fade-scale transition on a FadeScaleStackView.
    function pushFadeScaleOn(stack, page, properties) {
        return stack.push(page, properties === undefined ? {} : properties)
    }

    // Compact windows push the page on `stack`; wider ones show it in a desktop page route over `area`
    // (the tab's content area) that can expand. `onResult` gets the route's result (desktop only).
    function showPageOverlay(area, stack, page, onResult) {
        const window = area.Window.window
        if (window && ViewUtils.isCompact(window.width))
            return pushFadeScaleOn(stack, page)
        const route = make("DesktopPageRoute.qml", area,
                           { page: page, maxWidth: 840, canExpand: true, resultHandler: onResult })
        if (route)
            route.open()
        return route
    }

    // The scope of the desktop page route that holds `item`, or null outside one.
    function scopeOf(item) {
        for (let at = item; at; at = at.parent) {
            if (at.desktopPageRoute !== undefined && at.desktopPageRoute)
                return at.desktopPageRoute.scope
        }
        return null
    }

    // A dialog that fades and grows in over a barrier; a tap on the barrier closes it with no result.
    function showFadeScaleDialog(context, body, onResult) {
        const dialog = make("FadeScaleDialog.qml", context, { body: body, resultHandler: onResult })
        if (dialog)
            dialog.open()
        return dialog
    }
}
