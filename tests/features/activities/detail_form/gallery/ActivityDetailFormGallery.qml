import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.ActivityDetail
import Quelta.Activities

// The whole form as its host shows it: a panel over the dimmed page on wide windows, the full page on
// narrow ones. The test sets the feed and the opening (`options`: { activity, day, initialDueDate }).
Rectangle {
    id: root

    property var feed: null
    property var templates: null
    property var options: null
    property var tags: []
    property var pages: []
    property activityValue none
    readonly property bool wide: ViewUtils.isDesktopOverlay(root.width)
    readonly property Item host: loader.item ? loader.item.host : null

    color: root.wide ? Qt.darker(Theme.colors.background, 1.6) : Theme.colors.background

    Loader {
        id: loader
        anchors.fill: parent
        active: !!root.options
        sourceComponent: Item {
            readonly property Item host: formHost
            Rectangle {
                id: panel
                anchors.centerIn: parent
                width: root.wide ? Math.min(1060, root.width - 80) : root.width
                height: root.wide ? root.height - 48 : root.height
                radius: root.wide ? 20 : 0
                color: Theme.colors.surface
                clip: true
                ActivityDetailFormHost {
                    id: formHost
                    anchors.fill: parent
                    // Drawn as the desktop panel draws it.
                    ThemeScope.textScale: root.wide ? 0.94 : 1
                    ThemeScope.compactDensity: root.wide
                    feed: root.feed
                    templates: root.templates
                    tags: root.tags
                    knowledgePages: root.pages
                    timeFormat: "h24"
                    activity: root.options && root.options.activity !== undefined ? root.options.activity : root.none
                    day: root.options ? root.options.day ?? null : null
                    initialDueDate: root.options ? root.options.initialDueDate ?? null : null
                }
            }
        }
    }
}
