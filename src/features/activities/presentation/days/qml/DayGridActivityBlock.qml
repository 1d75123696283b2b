import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Activities

// The card of one occurrence on the days grid: the soft fill of its colour, the title, the time and the
// parent line as far as they fit, the child count, and a dimming layer when it is completed on its day.
// The wrapper that places it feeds it the pointer (`pressed` shows the pressed highlight).
Item {
    id: card

    property activityValue activity
    property appColors colors: Theme.colors
    property bool moving: false
    property bool compact: false
    property bool completed: false
    property bool pressed: false
    property string parentTitle: ""
    property int childCount: 0
    property string timeText: ""
    property real textScale: 1

    // The activity's own colour, else its type's: habits the success colour, tasks the accent, events info.
    readonly property color blockColor: card.activity.hasColor ? card.activity.color
                                        : (card.activity.type === 0 ? card.colors.success
                                           : (card.activity.type === 1 ? card.colors.taskAccent : card.colors.info))
    readonly property var sizes: DaysRules.sizes(card.compact)
    readonly property real titleFont: card.sizes.titleFont * card.textScale
    readonly property real timeFont: card.sizes.timeFont * card.textScale
    // DaysRules.labelPlan: the title's lines and the flags of what else shows.
    readonly property int plan: DaysRules.labelPlan(!card.compact && card.parentTitle.length > 0,
                                                    card.height - card.sizes.padTop - card.sizes.padBottom,
                                                    card.width - card.sizes.padLeft - card.sizes.padRight,
                                                    card.textScale, card.timeFont, card.titleFont)
    readonly property string title: (card.compact && card.parentTitle.length > 0 ? "↳ " : "") + card.activity.title

    // The lifted card's shadow exists only while it is moved: hidden, its eight layers would still follow
    // the card's height through every step of a resize, each redrawn for nothing.
    Loader {
        objectName: "moveShadow"
        anchors.fill: parent
        active: card.moving
        sourceComponent: BoxShadow {
            radius: 8
            blur: 16
            spread: 2
            offsetY: 4
            color: Qt.rgba(card.blockColor.r, card.blockColor.g, card.blockColor.b, 0.35)
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 8
        color: card.colors.softFill(card.blockColor)
    }

    Column {
        x: card.sizes.padLeft
        y: card.sizes.padTop
        width: Math.max(0, card.width - card.sizes.padLeft - card.sizes.padRight)
        height: Math.max(0, card.height - card.sizes.padTop - card.sizes.padBottom)
        clip: true

        Row {
            width: parent.width
            spacing: 0
            StyledText {
                objectName: "blockTitle"
                width: parent.width - (count.visible ? count.width + 4 : 0)
                       - (inlineTime.visible ? inlineTime.implicitWidth + 6 : 0)
                font.pixelSize: card.titleFont
                font.weight: Font.Bold
                font.letterSpacing: -0.3
                lineHeight: 1.25
                color: card.colors.textPrimary
                maximumLineCount: card.plan & DaysRules.TitleLinesMask
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                text: card.title
            }
            ChildCountCircle {
                id: count
                visible: card.childCount > 0
                count: card.childCount
                colors: card.colors
                diameter: 14
                y: 1
            }
            Item {
                visible: inlineTime.visible
                width: 6
                height: 1
            }
            StyledText {
                id: inlineTime
                objectName: "blockInlineTime"
                visible: (card.plan & DaysRules.InlineTime) !== 0 && (card.plan & DaysRules.ShowTime) !== 0
                font.pixelSize: card.timeFont
                font.weight: Font.Medium
                lineHeight: 1.25
                color: card.colors.textSecondary
                text: card.timeText
            }
        }
        StyledText {
            objectName: "blockTime"
            visible: (card.plan & DaysRules.ShowTime) !== 0 && (card.plan & DaysRules.InlineTime) === 0
            width: parent.width
            font.pixelSize: card.timeFont
            font.weight: Font.Medium
            lineHeight: 1.25
            elide: Text.ElideRight
            color: card.colors.textSecondary
            text: card.timeText
        }
        StyledText {
            objectName: "blockParent"
            visible: (card.plan & DaysRules.ShowParent) !== 0
            width: parent.width
            font.pixelSize: card.timeFont
            font.weight: Font.Medium
            lineHeight: 1.25
            elide: Text.ElideRight
            color: card.colors.textSecondary
            text: "↳ " + card.parentTitle
        }
    }

    // The overlays cover the card only while shown: a hidden one that followed the card's height would be
    // redrawn at every step of a resize.
    Rectangle {
        objectName: "completedDimming"
        anchors.fill: visible ? parent : undefined
        radius: 8
        visible: card.completed
        color: card.colors.blockShadow
    }
    Rectangle {
        objectName: "pressedHighlight"
        anchors.fill: visible ? parent : undefined
        radius: 8
        visible: card.pressed
        color: card.colors.pressedHighlight
    }
}
