import QtQuick
import Quelta.Activities

// The detail form as the desktop panel, with automatic saving on.
ActivityDetailDesktopPanel {
    objectName: "activityDetailPanel"
}
