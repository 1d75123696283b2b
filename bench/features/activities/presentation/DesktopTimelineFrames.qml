import QtQuick
import Quelta.Activities

// The desktop timeline mode as the frame benchmark drives it.
DesktopTimelineMode {
    bottomSpace: 0
    timeFormat: "h24"
    localeName: "en_US"
    russian: false
    openDetail: (activity, day) => {}
}
