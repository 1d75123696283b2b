import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Activities

// One activity of the compact list: a tap opens it, a sideways swipe completes it; the icon, the title,
// its time and the parent's title, the description's first line, indented 24 per level.
Item {
    id: row

    property activityValue activity
    property date day: new Date()
    property int depth: 0
    property string parentTitle: ""
    property int childCount: 0
    property bool expanded: false
    property bool canExpand: row.childCount > 0
    property string timeFormat: ""
    property bool russian: Qt.uiLanguage.startsWith("ru")

    readonly property color displayColor: ActivityViewRules.typeColorFor(row.activity, Theme.colors)
    readonly property string iconName: ActivityViewRules.iconName(row.activity)
    readonly property string timeLabel: ActivityViewRules.timeLabelFor(row.activity, row.timeFormat, row.russian)
    readonly property string description: ActivityViewRules.description(row.activity)

    signal opened()
    signal completed()
    signal toggleExpandRequested()

    implicitHeight: swipe.implicitHeight + 1

    SwipeToCompleteCard {
        id: swipe
        objectName: "rowSwipe"
        width: row.width
        color: row.displayColor
        radius: 8
        onCompleted: row.completed()

        InstantPressedFeedback {
            id: press
            objectName: "rowPress"
            width: swipe.width
            height: body.implicitHeight + 24
            radius: 8
            // The press area lies over the badge, so a tap on the badge is told apart by where it landed.
            property point pressPoint
            tapDownAction: point => press.pressPoint = point
            tapAction: () => {
                if (badge.visible && badge.contains(badge.mapFromItem(press, press.pressPoint)))
                    row.toggleExpandRequested()
                else
                    row.opened()
            }

            Column {
                id: body
                x: 20 + 24 * row.depth
                y: 12
                width: parent.width - x - 20
                spacing: 2

                Row {
                    width: parent.width
                    spacing: 16
                    Icon {
                        id: glyph
                        anchors.verticalCenter: parent.verticalCenter
                        name: row.iconName && Icons.glyph(row.iconName, Icons.Regular).length > 0 ? row.iconName : "alarm"
                        fill: 1
                        size: 24
                        color: row.displayColor
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - glyph.width - 16 - (badge.visible ? badge.width + 16 : 0)
                        spacing: 2
                        StyledText {
                            objectName: "rowTitle"
                            width: parent.width
                            text: row.activity.title
                            style: Theme.text.bodyLarge
                            font.letterSpacing: -0.2
                            lineHeight: 1.2
                            maximumLineCount: 1
                            elide: Text.ElideRight
                            color: Theme.colors.textPrimary
                        }
                        StyledText {
                            visible: row.timeLabel.length > 0
                            width: parent.width
                            text: row.timeLabel
                            style: Theme.text.labelMedium
                            font.weight: Font.Medium
                            maximumLineCount: 1
                            elide: Text.ElideRight
                            color: Theme.colors.textTertiary
                        }
                        StyledText {
                            objectName: "rowBreadcrumb"
                            visible: row.parentTitle.length > 0
                            width: parent.width
                            text: "↳ " + row.parentTitle
                            style: Theme.text.labelSmall
                            font.weight: Font.Medium
                            maximumLineCount: 1
                            elide: Text.ElideRight
                            color: Theme.colors.textSecondary
                        }
                    }
                    ChildToggleBadge {
                        id: badge
                        objectName: "rowBadge"
                        visible: row.canExpand
                        anchors.verticalCenter: parent.verticalCenter
                        count: row.childCount
                        expanded: row.expanded
                        color: Theme.colors.accent
                        onToggled: row.toggleExpandRequested()
                    }
                }
                StyledText {
                    objectName: "rowDescription"
                    visible: row.description.length > 0
                    x: 40
                    width: parent.width - 40
                    text: row.description.split("\n")[0]
                    style: Theme.text.labelSmall
                    font.weight: Font.Normal
                    lineHeight: 1.3
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    color: Theme.colors.textSecondary
                }
            }
        }
    }
    Canvas {
        x: 40
        y: swipe.height
        width: row.width - 40
        height: 1
        onPaint: {
            const ctx = getContext("2d")
            ctx.clearRect(0, 0, width, height)
            ctx.fillStyle = Qt.rgba(Theme.colors.neutralGray.r, Theme.colors.neutralGray.g, Theme.colors.neutralGray.b, 0.52)
            for (let x = 0; x < width; x += 4)
                ctx.fillRect(x, 0, 2, 1)
        }
    }
}
