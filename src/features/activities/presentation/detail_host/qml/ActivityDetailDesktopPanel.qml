import QtQuick
import Quelta.Activities

// The detail form as the desktop panel: the form host with autosave on. It hears the route start to
// close, whatever closes it, so the tab's title goes back and the form is saved from that moment.
ActivityDetailFormHost {
    id: panel

    // Set by the desktop page route that shows the panel.
    property var route: null

    autoSave: true

    Connections {
        target: panel.route
        function onAboutToHide() { panel.routeLeaving() }
    }
}
