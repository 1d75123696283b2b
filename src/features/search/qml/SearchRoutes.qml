pragma Singleton
import QtQuick

// Opens the search overlay. Views are made from their files by URL so that this singleton does not
// depend on its own module.
QtObject {
    // `handlers`: { openActivity(id), openPage(id), openTag(id), locate(id) }; `searchContext` 0 activities,
    // 1 knowledge, 2 tags.
    function show(context, sources, searchContext, handlers) {
        const component = Qt.createComponent(Qt.resolvedUrl("SearchOverlay.qml"))
        if (component.status !== Component.Ready) {
            console.warn(component.errorString())
            return null
        }
        const h = handlers || {}
        const popup = component.createObject(context, {
            sources: sources, searchContext: searchContext,
            openActivity: h.openActivity || null, openPage: h.openPage || null,
            openTag: h.openTag || null, locate: h.locate || null })
        if (popup)
            popup.open()
        return popup
    }
}
