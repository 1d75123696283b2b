import QtQuick
import Quelta.Theme
import Quelta.Activities
import Quelta.ActivitiesTest

// The activities page's two shells in each of their modes over a day of activities around today: the
// desktop shell in every mode and zoom, the compact shell in every display, scrolled under its floating
// bar, and the open day card and templates.
Rectangle {
    id: root

    // "desktop-<mode>" (timeline, days, year, month, list, pill, templates) or "mobile-<display>" (timeline,
    // days, calendar, list, floating, pill, templates).
    property string scene: "desktop-timeline"
    property point hoverPoint: Qt.point(0, 0)
    readonly property date today: { const n = new Date(); return new Date(n.getFullYear(), n.getMonth(), n.getDate()) }
    readonly property bool desktop: root.scene.startsWith("desktop")
    readonly property string mode: root.scene.substring(root.scene.indexOf("-") + 1)

    function at(days, hour, minute) {
        return new Date(root.today.getFullYear(), root.today.getMonth(), root.today.getDate() + days, hour,
                        minute || 0)
    }

    width: 1200
    height: 800
    color: Theme.colors.background

    FakeActivitiesFeed { id: fixtureFeed }

    Component.onCompleted: fixtureFeed.load([
        { id: "g", title: "Gym", type: 0, daily: true, day: root.at(-20, 0), time: root.at(-20, 7, 0),
          endTime: root.at(-20, 8, 0), completedOn: [root.at(-1, 0), root.at(0, 0)] },
        { id: "r", title: "Quarterly report", day: root.at(0, 0), time: root.at(0, 9, 30), endTime: root.at(0, 11, 30) },
        { id: "s", title: "Standup", type: 2, day: root.at(0, 0), time: root.at(0, 9, 30), endTime: root.at(0, 10, 0) },
        { id: "l", title: "Lunch with Anna", type: 2, color: 0xFF8E44AD, day: root.at(0, 0), time: root.at(0, 12, 30),
          endTime: root.at(0, 13, 30) },
        { id: "w", title: "Design review", type: 2, day: root.at(1, 0), time: root.at(1, 10, 0), endTime: root.at(1, 12, 0) },
        { id: "n", title: "Dentist", type: 2, day: root.at(1, 0), time: root.at(1, 16, 15) },
        { id: "o", title: "Team offsite planning", day: root.at(2, 0), time: root.at(2, 13, 0), endTime: root.at(2, 16, 0) },
        { id: "b", title: "Call the bank", day: root.at(0, 0) },
        { id: "u", title: "Someday: learn the cello", sortOrder: 0 }
    ])

    Loader {
        id: loader
        anchors.fill: parent
        sourceComponent: root.desktop ? desktopShell : mobileShell
        onLoaded: Qt.callLater(root.prepare)
    }
    onSceneChanged: {
        loader.active = false
        loader.active = true
    }

    function prepare() {
        const shell = loader.item
        if (!shell)
            return
        if (root.desktop) {
            const nav = shell.navigation
            switch (root.mode) {
            case "days": nav.changeMode("days"); nav.setDaysCount(3); break
            case "year": nav.changeMode("calendar"); break
            case "month": nav.changeMode("calendar"); nav.setCalendarZoom("month"); break
            case "list": nav.changeMode("list"); break
            case "pill": root.find(shell.modeBar, "calendarPickerPill").open(); break
            case "templates": root.find(shell.modeBar, "templatesButtonDesktop").show(); break
            }
            return
        }
        const nav = shell.navigation
        switch (root.mode) {
        case "days": nav.changeDisplayModeFromBar("days"); nav.setDaysCount(3); break
        case "calendar": nav.changeDisplayModeFromBar("calendar"); break
        case "list": nav.toggleViewModeFromBar(); break
        case "floating":
            nav.changeDisplayModeFromBar("days")
            Qt.callLater(() => { shell.scroll.contentY = 420 })
            break
        case "pill": root.find(shell, "modeBarPill").open(); break
        case "templates": shell.openTemplates(); break
        }
    }
    function find(item, name) {
        if (!item)
            return null
        if (item.objectName === name && item.visible)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = root.find(item.children[i], name)
            if (found)
                return found
        }
        return null
    }
    Component {
        id: desktopShell
        DesktopShell {
            snapshot: fixtureFeed.snapshot
            feed: fixtureFeed
            modeOrder: ["timeline", "list", "days", "calendar"]
            initialModeKey: "timeline"
            timeFormat: "h24"
            russian: false
        }
    }
    Component {
        id: mobileShell
        MobileShell {
            snapshot: fixtureFeed.snapshot
            feed: fixtureFeed
            settingsRequested: () => {}
            timeFormat: "h24"
            russian: false
        }
    }
}
