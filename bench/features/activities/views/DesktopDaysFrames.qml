import QtQuick
import Quelta.Activities

// The desktop days mode as the frame benchmark drives it: a week of columns.
DesktopDaysMode {
    dayCount: 7
    timeFormat: "h24"
    openDetail: (options, onClosed) => null
}
