pragma Singleton
import QtQuick
import Quelta.Shared

// Throws a confetti burst over the window of the item given. The burst takes no input, needs no clean-up
// and removes itself when its run is over; bursts may overlap. The burst is made from its file by URL so
// this singleton does not depend on its own module.
QtObject {
    function show(context, origin) {
        const overlay = ViewUtils.overlayFor(context)
        if (!overlay)
            return null
        const component = Qt.createComponent(Qt.resolvedUrl("ConfettiBurst.qml"))
        if (component.status !== Component.Ready) {
            console.warn(component.errorString())
            return null
        }
        const at = origin === undefined ? Qt.point(0.5, 0.5)
                                        : Qt.point(Math.max(0, Math.min(origin.x, 1)), Math.max(0, Math.min(origin.y, 1)))
        return component.createObject(overlay, { origin: at })
    }
}
