import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Activities

// The open activities of one day under the month list: a header with the day and a close icon, then the
// rows, children folded under their parents. A row opens the form for this day or, swiped, completes.
Item {
    id: panel

    property alias snapshot: agenda.snapshot
    property alias day: agenda.day
    property alias russian: agenda.russian
    property var feed: null
    property string timeFormat: ""
    property bool alive: true
    readonly property alias model: agenda

    signal closeRequested()
    // After a form opened from here has closed.
    signal changed()

    Component.onDestruction: panel.alive = false

    CalendarAgendaModel { id: agenda }

    function openDetail(activity) {
        ActivityOverlays.showActivityDetailOverlay(panel, { activity: activity, day: panel.day,
                                                          initialDueDate: panel.day, feed: panel.feed },
                                                   function() {
            if (panel && panel.alive)
                panel.changed()
        })
    }

    HairlineDivider {
        id: divider
        width: panel.width
        height: 1
        snap: true
        color: Theme.withAlpha(Theme.colors.border, 0.26)
    }
    Item {
        id: header
        y: divider.height + 12
        width: panel.width
        height: Math.max(titleText.implicitHeight, 30)
        StyledText {
            id: titleText
            objectName: "agendaTitle"
            width: parent.width - closeBox.width
            anchors.verticalCenter: parent.verticalCenter
            text: agenda.title
            style: Theme.text.titleMedium
            font.bold: true
            color: Theme.colors.textPrimary
            elide: Text.ElideRight
        }
        Item {
            id: closeBox
            objectName: "agendaClose"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 30
            height: 30
            Icon {
                anchors.centerIn: parent
                name: "close"
                iconStyle: Icons.Round
                size: 22
                color: Theme.colors.textSecondary
            }
            MouseArea {
                anchors.fill: parent
                onClicked: panel.closeRequested()
            }
        }
    }
    StyledText {
        objectName: "agendaEmpty"
        visible: agenda.empty
        anchors.horizontalCenter: parent.horizontalCenter
        y: body.y + (body.height - height) / 2
        text: panel.russian ? "На этот день нет активностей" : "No activities for this day"
        style: Theme.text.bodyMedium
        color: Theme.colors.textTertiary
    }
    ListView {
        id: body
        objectName: "agendaList"
        y: header.y + header.height + 4
        width: panel.width
        height: Math.max(0, panel.height - y)
        visible: !agenda.empty
        clip: true
        model: agenda
        footer: Item { width: 1; height: 16 }
        delegate: MobileListRow {
            id: row
            readonly property string key: model.key

            objectName: "agendaRow-" + row.key
            activity: model.activity
            depth: model.depth
            parentTitle: model.parentTitle
            childCount: model.childCount
            expanded: model.expanded
            width: body.width
            day: panel.day
            timeFormat: panel.timeFormat
            russian: panel.russian
            canExpand: row.childCount >= 1
            onOpened: panel.openDetail(row.activity)
            onCompleted: ActivityCompletionFeedback.toggleCompletion(panel.feed, row.activity, row, panel.day)
            onToggleExpandRequested: agenda.toggleExpand(row.key)
        }
    }
}
