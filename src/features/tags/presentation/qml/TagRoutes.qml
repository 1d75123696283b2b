pragma Singleton
import QtQuick

// The entry points of the tag screens. Views are made from their files by URL so that this singleton does
// not depend on its own module.
QtObject {
    // Opens the editor for the tag `tagId`, or for a new tag when it is empty; `onDeleted`, when given,
    // offers deletion and runs after it. Returns at once.
    function showTagEditor(context, screen, tagId, onDeleted) {
        const component = Qt.createComponent(Qt.resolvedUrl("TagEditorPopup.qml"))
        if (component.status !== Component.Ready) {
            console.warn(component.errorString())
            return null
        }
        const popup = component.createObject(context, {
            screen: screen, tagId: tagId || "", onDeleted: onDeleted || null })
        if (popup)
            popup.open()
        return popup
    }
}
