import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Timeline
import Quelta.Activities

// The "days" mode of the compact activities shell: the same grid, blocks and gestures as the desktop
// mode, as one section of the shell's own vertical scroll view. Columns are at least 140 px (wider when
// blocks need it), flings of the day strip rest on whole columns, and the shell's clock drives the now
// line; blocks have no check button. Moves and resizes go to the mode's own rescheduler unless a port is
// given, as the compact timeline's do.
DaysGridHost {
    id: mode

    function enclosingFlickable() {
        for (let at = mode.parent; at; at = at.parent) {
            if (at instanceof Flickable)
                return at
        }
        return null
    }

    reschedulePort: rescheduler
    minimumColumnWidth: 140
    visibleColumns: 0
    snap: true
    compactLayout: true
    dragFlickable: mode.enclosingFlickable()
    onParentChanged: mode.dragFlickable = mode.enclosingFlickable()

    // It asks "Change time?" over the mode.
    ActivityRescheduler {
        id: rescheduler
        feed: mode.feed
        dialogContext: mode
    }
}
