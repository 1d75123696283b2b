import QtQuick
import Quelta.Activities

// The desktop days mode as the frame benchmark drives it: a week of columns.
DesktopDaysMode {
    id: mode
    dayCount: 7
    timeFormat: "h24"
    // A fixed clock a week after the first day (every block past, no column today), so that the first
    // scroll centres the same hours whatever the time of the run.
    clock: function () {
        return new Date(mode.firstDay.getFullYear(), mode.firstDay.getMonth(), mode.firstDay.getDate() + 7, 12, 0)
    }
    openDetail: (options, onClosed) => null
}
