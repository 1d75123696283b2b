import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Timeline
import Quelta.Activities

// The "days" mode of the compact activities shell: the same grid, blocks and gestures as the desktop
// mode, as one section of the shell's own vertical scroll view. Columns are at least 140 px (wider when
// blocks need it), flings of the day strip rest on whole columns, and the shell's clock drives the now
// line; blocks have no check button.
DaysGridHost {
    id: mode

    function enclosingFlickable() {
        for (let at = mode.parent; at; at = at.parent) {
            if (at instanceof Flickable)
                return at
        }
        return null
    }

    minimumColumnWidth: 140
    visibleColumns: 0
    snap: true
    compactLayout: true
    dragFlickable: mode.enclosingFlickable()
    onParentChanged: mode.dragFlickable = mode.enclosingFlickable()
}
