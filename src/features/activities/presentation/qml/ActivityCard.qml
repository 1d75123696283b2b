pragma ComponentBehavior: Bound
import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Activities

// One activity as a rounded card: its icon in its colour, the title, a line with the time span and the
// parent, the description, and on wider windows a completion box (on compact ones a pulsing swipe hint).
// While it runs, the elapsed part of the card is tinted.
Rectangle {
    id: card

    property activityValue activity
    property date day: new Date()
    property color cardColor: Theme.colors.surface
    property string parentTitle: ""
    // 0..1, or below 0 for none.
    property real elapsedFraction: -1
    property bool showHint: false
    property bool compact: (card.Window.width > 0 ? card.Window.width : 1024) < 600
    property string timeFormat: ""
    property bool russian: Qt.uiLanguage.startsWith("ru")

    readonly property bool completed: ActivityViewRules.isCompletedOn(card.activity, card.day)
    readonly property color displayColor: ActivityViewRules.typeColorFor(card.activity, Theme.colors)
    readonly property string timeLabel: ActivityViewRules.timeLabelFor(card.activity, card.timeFormat, card.russian)
    readonly property string description: ActivityViewRules.description(card.activity)
    readonly property bool hasDescription: card.description.length > 0
    readonly property string iconName: ActivityViewRules.iconName(card.activity)
    readonly property string subtitle: card.timeLabel
                                       + (card.timeLabel && card.parentTitle ? "  ·  " : "")
                                       + (card.parentTitle ? "↳ " + card.parentTitle : "")
    readonly property real verticalPadding: card.timeLabel || card.hasDescription ? 8 : (card.compact ? 8 : 6)

    signal completionTapped()

    implicitHeight: Math.max(ActivityViewRules.minimumHeightFor(card.activity.title, card.description),
                             content.implicitHeight + 2 * card.verticalPadding)
    radius: card.compact ? 24 : 20
    color: card.cardColor
    border.width: Theme.colors.tileEdgeColor.a > 0 ? 1 : 0
    border.color: Theme.colors.tileEdgeColor

    Item {
        objectName: "elapsedFill"
        visible: !card.completed && card.elapsedFraction >= 0
        width: card.width * Math.max(0, Math.min(card.elapsedFraction, 1))
        height: card.height
        clip: true

        Rectangle {
            width: card.width
            height: card.height
            radius: card.radius
            color: Theme.faded(card.displayColor, Theme.Tint)
        }
    }

    Column {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: card.compact ? 20 : 16
        anchors.rightMargin: card.compact ? 20 : 16
        y: card.hasDescription ? card.verticalPadding : (card.height - content.implicitHeight) / 2
        spacing: 2

        Row {
            id: line
            width: parent.width
            spacing: 12

            Icon {
                id: glyph
                objectName: "cardIcon"
                anchors.verticalCenter: parent.verticalCenter
                name: card.iconName && Icons.glyph(card.iconName, Icons.Regular).length > 0 ? card.iconName : "alarm"
                fill: 1
                size: 24
                color: card.displayColor
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: line.width - glyph.width - line.spacing - (trailing.width > 0 ? trailing.width + line.spacing : 0)
                spacing: 2

                StyledText {
                    objectName: "cardTitle"
                    width: parent.width
                    text: card.activity.title
                    style: Theme.text.bodyLarge
                    font.letterSpacing: -0.2
                    lineHeight: 1.2
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    color: Theme.colors.textPrimary
                }
                StyledText {
                    objectName: "cardSubtitle"
                    visible: card.subtitle.length > 0
                    width: parent.width
                    text: card.subtitle
                    style: Theme.text.labelMedium
                    font.weight: Font.Medium
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    color: Theme.colors.textTertiary
                }
            }
            Item {
                id: trailing
                anchors.verticalCenter: parent.verticalCenter
                width: box.visible ? 22 : (hint.visible ? 18 : 0)
                height: 22

                Rectangle {
                    id: box
                    objectName: "completionBox"
                    visible: !card.compact
                    width: 22
                    height: 22
                    radius: 8
                    color: "transparent"
                    border.width: 2.25
                    border.color: card.completed ? card.displayColor : Theme.colors.border

                    Icon {
                        objectName: "completionCheck"
                        anchors.centerIn: parent
                        visible: card.completed
                        name: "check"
                        size: 16
                        color: card.displayColor
                    }
                    TapHandler {
                        gesturePolicy: TapHandler.WithinBounds
                        onTapped: card.completionTapped()
                    }
                }
                PulsingHintIcon {
                    id: hint
                    objectName: "swipeHint"
                    anchors.centerIn: parent
                    visible: card.compact && card.showHint && !card.completed
                    iconName: "swipe"
                    size: 18
                    color: Theme.colors.textTertiary
                }
            }
        }
        StyledText {
            objectName: "cardDescription"
            visible: card.hasDescription
            width: parent.width
            text: card.description
            style: Theme.text.labelSmall
            font.weight: Font.Normal
            lineHeight: 1.3
            maximumLineCount: 5
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            color: Theme.colors.textSecondary
        }
    }
}
