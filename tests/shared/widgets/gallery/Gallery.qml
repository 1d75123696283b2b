pragma ComponentBehavior: Bound
import QtQuick
import Quelta.Theme
import Quelta.Shared

// Every kit component once, for the screenshot test and for a person to look at.
Rectangle {
    id: gallery
    width: 900
    height: 720
    color: Theme.colors.background

    Column {
        x: 24
        y: 24
        spacing: 18
        width: parent.width - 48

        StyledText { text: "Kit gallery"; style: Theme.theme.pageTitle(false) }

        Row {
            spacing: 16
            Icon { objectName: "checkIcon"; name: "check_circle"; size: 32; color: Theme.colors.success }
            Icon { name: "add"; iconStyle: Icons.Round; size: 32; color: Theme.colors.textPrimary }
            Icon { name: "delete"; iconStyle: Icons.Outlined; size: 32; color: Theme.colors.textPrimary }
            Icon { name: "wallet"; iconStyle: Icons.Symbols; size: 32; color: Theme.colors.textPrimary }
            Icon { name: "favorite"; fill: 0; size: 32; color: Theme.colors.error }
            Icon { name: "favorite"; fill: 1; size: 32; color: Theme.colors.error }
        }

        Flow {
            width: parent.width
            spacing: 6
            Repeater {
                model: Icons.categoryIds()
                delegate: Repeater {
                    required property string modelData
                    model: Icons.categoryIconNames(modelData)
                    delegate: Icon {
                        required property string modelData
                        name: modelData
                        size: 22
                        color: Theme.colors.textSecondary
                    }
                }
            }
        }

        Item {
            width: 400
            height: 30
            Rectangle { anchors.fill: parent; color: Theme.colors.surfaceVariant }
            HairlineBox { anchors.fill: parent; topEdge: true; bottomEdge: true; color: Theme.colors.border }
            HairlineDivider { y: 0; width: 200; height: 15; dotted: true }
        }

        Row {
            spacing: 12
            CircleIconButton { iconName: "more_horiz"; size: 36; tapAction: () => {} }
            PillButton { label: "Done"; height: 36 }
            SettingsAvatarButton { inviteCount: 3 }
            ColorCircle { color: Theme.colors.info; selected: true }
            ColorCircle { color: Theme.colors.taskAccent }
            NoneCircle { selected: true }
            NoneCircle {}
            PulsingHintIcon { iconName: "swipe"; color: Theme.colors.textTertiary; size: 24 }
            InstantPressedFeedback {
                width: 120
                height: 36
                radius: 10
                Rectangle { anchors.fill: parent; radius: 10; color: Theme.colors.raisedSurface; border.color: Theme.colors.border }
                StyledText { anchors.centerIn: parent; text: "Tap row" }
            }
        }

        Row {
            spacing: 24
            EmptyState {
                width: 260
                height: 220
                iconName: "inbox"
                title: "Nothing here"
                message: "Add the first item\nto see it here"
                label: "Add"
            }
            Column {
                spacing: 12
                BottomSheetHandle { width: 200 }
                Item {
                    width: 560
                    height: 300
                    Rectangle { anchors.fill: parent; color: Theme.colors.backgroundDeep }
                    NotificationPlate {
                        accentColor: Theme.colors.error
                        anchors.bottomMargin: 0
                        ToastContent { color: Theme.colors.error; iconName: "error"; message: "Could not save the page" }
                    }
                    UndoOverlay {
                        duration: 600000
                        title: "Water the plants on the balcony"
                        transform: Translate { y: -110 }
                    }
                }
            }
        }
    }
}
