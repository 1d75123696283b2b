import QtQuick
import Quelta.Theme
import Quelta.Shared

// A settings row: icon and title with the value beside them in a pill (one-line layout) or beneath the
// title (stacked layout), a chevron or a trailing view at the end. The whole row is one press target.
Item {
    id: tile

    property string iconName
    property int iconStyle: Icons.Round
    property string title
    property string value
    property var tapAction: null
    // Called at pointer-down with the window point, before the tap action.
    property var tapDownAction: null
    property bool destructive: false
    property Component trailing: null
    // Replaces the icon (the account row's avatar).
    property Component leading: null
    property bool wide: false
    property bool showChevron: true

    width: parent ? parent.width : 0
    implicitHeight: tile.wide ? Math.max(52, wideTitle.implicitHeight + 16) : Math.max(60, stacked.implicitHeight + 24)

    InstantPressedFeedback {
        id: feedback
        anchors.fill: parent
        radius: tile.wide ? 10 : 0
        enabled: tile.tapAction !== null || tile.tapDownAction !== null
        tapAction: tile.tapAction
        tapDownAction: point => {
            if (tile.tapDownAction)
                tile.tapDownAction(feedback.mapToItem(null, point.x, point.y))
        }
    }

    Loader {
        id: leadingView
        x: tile.wide ? 0 : 16
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: tile.leading ? tile.leading : iconComponent
    }

    Component {
        id: iconComponent
        Icon {
            name: tile.iconName
            iconStyle: tile.iconStyle
            size: tile.wide ? 16 : 20
            color: tile.destructive ? Theme.colors.error : Theme.colors.accent
        }
    }

    // One-line layout.
    Item {
        visible: tile.wide
        anchors.fill: parent

        // The pill at its natural width (its value unclipped), which the title leaves room for.
        readonly property real naturalPillWidth: (tile.value.length > 0 ? valueText.implicitWidth : 0)
                                                 + (tile.value.length > 0 && wideTrailing.width > 0 ? 8 : 0)
                                                 + wideTrailing.width + 28

        StyledText {
            lineHeight: 1
            id: wideTitle
            x: leadingView.width + 10
            // At least the label column; a longer title (as in Russian) takes what the pill leaves and
            // wraps to a second line before it would be cut.
            width: Math.min(implicitWidth, Math.max(160 - x, tile.width - x - 16 - parent.naturalPillWidth))
            anchors.verticalCenter: parent.verticalCenter
            text: tile.title
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: 2
            style: Theme.text.bodyMedium
            font.weight: Font.Medium
            color: Theme.colors.textSecondary
        }

        Rectangle {
            id: pill
            objectName: "valuePill"
            visible: pillRow.implicitWidth > 0
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            height: 36
            width: pillRow.implicitWidth + 28
            radius: 20
            color: Theme.colors.surface
            border.width: 1
            border.color: Theme.faded(Theme.colors.border, Theme.Soft)

            Row {
                id: pillRow
                anchors.verticalCenter: parent.verticalCenter
                x: 14
                spacing: 8
                StyledText {
                    id: valueText
                    lineHeight: 1
                    // At most what is left of the row after the title, the pill's padding and the trailing view.
                    readonly property real room: tile.width - Math.max(160, wideTitle.x + wideTitle.width) - 16 - 28
                                                 - (wideTrailing.width > 0 ? wideTrailing.width + 8 : 0)
                    visible: tile.value.length > 0
                    width: Math.min(implicitWidth, Math.max(0, room))
                    anchors.verticalCenter: parent.verticalCenter
                    text: tile.value
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    style: Theme.text.bodyMedium
                    color: Theme.colors.textPrimary
                }
                Loader {
                    id: wideTrailing
                    anchors.verticalCenter: parent.verticalCenter
                    sourceComponent: tile.wide ? (tile.trailing ? tile.trailing : (tile.showChevron ? wideChevron : null)) : null
                }
            }
        }

        Component {
            id: wideChevron
            Icon { name: "chevron_right"; iconStyle: Icons.Round; size: 16; color: Theme.colors.textTertiary }
        }
    }

    // Stacked layout.
    Item {
        visible: !tile.wide
        anchors.fill: parent

        Column {
            id: stacked
            x: leadingView.x + leadingView.width + 14
            width: parent.width - x - stackedTrailing.width - 28
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            StyledText {
                width: parent.width
                text: tile.title
                wrapMode: Text.Wrap
                style: Theme.text.titleSmall
            }
            StyledText {
                visible: tile.value.length > 0
                width: parent.width
                text: tile.value
                wrapMode: Text.Wrap
                style: Theme.text.bodySmall
                color: Theme.colors.textSecondary
            }
        }

        Loader {
            id: stackedTrailing
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: !tile.wide ? (tile.trailing ? tile.trailing : (tile.showChevron ? stackedChevron : null)) : null
        }

        Component {
            id: stackedChevron
            Icon { name: "chevron_right"; iconStyle: Icons.Round; size: 20; color: Theme.colors.textTertiary }
        }
    }
}
