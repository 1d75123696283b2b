import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Activities
import Quelta.ActivitiesTest

// The templates dropdown under its pill, the templates sheet and the popover over a few saved templates
// and recurring series, one scene at a time: "templatesDropdown", "templatesSheet" or "templatesPopover".
Rectangle {
    id: root

    property string scene: ""
    property var shown: null
    readonly property bool dimmed: root.scene === "templatesSheet"

    width: 1200
    height: 800
    color: Theme.colors.background

    TemplatesFixture { id: fixture }

    Component.onCompleted: {
        fixture.storeTemplates([
            { id: "t1", name: "Morning run", title: "Run", icon: "directions_run", periodicity: 1 },
            { id: "t2", name: "Weekly review with the whole team and the quarterly numbers", title: "Review",
              type: 2, periodicity: 4 },
            { id: "t3", name: "Read a book", title: "Book", color: "#ff8e44ad" },
            { id: "t4", name: "Call the bank", title: "Bank", type: 1 }
        ])
        fixture.loadActivities([
            { id: "s1", title: "Gym", periodicity: 4, icon: "fitness_center" },
            { id: "s2", title: "Water the plants", periodicity: 1, color: "#ff2e8b57" },
            { id: "s3", title: "Pay rent", periodicity: 5, type: 1 },
            { id: "once", title: "Dentist" }
        ])
    }

    onSceneChanged: {
        if (root.shown && root.shown.close)
            root.shown.close()
        root.shown = null
        if (root.scene === "templatesDropdown") {
            desktopButton.show()
            root.shown = desktopButton
        } else if (root.scene === "templatesSheet") {
            root.shown = TemplatesOverlays.showActivityTemplatesSheet(root, null,
                { templates: fixture.templates, feed: fixture.feed, openDetail: () => {} })
        } else if (root.scene === "templatesPopover") {
            root.shown = TemplatesOverlays.showActivityTemplatesPopover(root, null, Qt.point(root.width / 2, 120),
                { templates: fixture.templates, feed: fixture.feed, openDetail: () => {} })
        }
    }

    // A stand-in for the desktop mode bar's right end.
    Rectangle {
        visible: root.scene === "templatesDropdown"
        x: 24
        y: 24
        width: root.width - 48
        height: 48
        radius: 14
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.faded(Theme.colors.border, Theme.Soft)

        TemplatesButtonDesktop {
            id: desktopButton
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            templates: fixture.templates
            feed: fixture.feed
            openDetail: () => {}
        }
    }
    Row {
        visible: root.scene === "templatesSheet"
        x: 24
        y: 24
        spacing: 12
        TemplatesButtonMobile { size: 38 }
    }
}
