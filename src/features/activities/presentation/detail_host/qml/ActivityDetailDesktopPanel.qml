import QtQuick
import Quelta.Theme
import Quelta.Activities

// The detail form as the desktop panel: the form host with autosave on. It hears the route start to
// close, whatever closes it, so the tab's title goes back and the form is saved from that moment. Its
// texts are a little smaller and its buttons denser than the same form on a narrow page, dialogs it opens
// included, so the two panes fit the panel.
ActivityDetailFormHost {
    id: panel

    // Set by the desktop page route that shows the panel.
    property var route: null

    autoSave: true
    ThemeScope.textScale: 0.94
    ThemeScope.compactDensity: true

    Connections {
        target: panel.route
        function onAboutToHide() { panel.routeLeaving() }
    }
}
