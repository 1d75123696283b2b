import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.ActivityDetail

// The narrow question of how an activity links: simple (when offered), child, parent (when offered),
// then Cancel. Finishes with "related", "child", "parent" or undefined.
Item {
    id: root

    property string activityTitle
    property bool canBeRelated: true
    property bool canBeParent: true
    property var popup: null
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property var options: {
        const list = []
        if (root.canBeRelated)
            list.push({ value: "related", icon: "link_rounded", title: root.russian ? "Простая связь" : "Simple link",
                        subtitle: root.russian ? "Двусторонняя связь ↔" : "Bidirectional link ↔" })
        list.push({ value: "child", icon: "arrow_downward", title: root.russian ? "Дочерняя" : "Child",
                    subtitle: root.russian ? "Выбранная активность станет дочерней ↓"
                                           : "Selected activity will become a child ↓" })
        if (root.canBeParent)
            list.push({ value: "parent", icon: "arrow_upward", title: root.russian ? "Родительская" : "Parent",
                        subtitle: root.russian ? "Выбранная активность станет родительской ↑"
                                               : "Selected activity will become the parent ↑" })
        return list
    }

    objectName: "linkTypeSheet"
    implicitWidth: 420
    implicitHeight: column.implicitHeight + 24
    height: implicitHeight

    Column {
        id: column
        x: 16
        y: 8
        width: root.width - 32
        spacing: 4
        StyledText {
            width: parent.width
            style: Theme.text.titleLarge
            font.weight: Font.Bold
            color: Theme.colors.textPrimary
            text: root.russian ? "Тип связи" : "Link type"
        }
        StyledText {
            width: parent.width
            style: Theme.text.bodyMedium
            color: Theme.colors.textSecondary
            wrapMode: Text.Wrap
            text: root.russian ? "С «" + root.activityTitle + "»" : "With \"" + root.activityTitle + "\""
        }
        Item { width: 1; height: 8 }
        Repeater {
            model: root.options
            delegate: InstantPressedFeedback {
                id: option
                required property var modelData
                objectName: "linkType_" + option.modelData.value
                width: column.width
                height: 60
                radius: 12
                tapAction: () => root.popup.finish(option.modelData.value)
                ActivityFieldIcon {
                    id: optionIcon
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: option.modelData.icon
                    size: 24
                    color: Theme.colors.textSecondary
                }
                Column {
                    x: optionIcon.x + 24 + 16
                    width: option.width - x - 12
                    anchors.verticalCenter: parent.verticalCenter
                    StyledText {
                        width: parent.width
                        style: Theme.text.bodyLarge
                        color: Theme.colors.textPrimary
                        elide: Text.ElideRight
                        text: option.modelData.title
                    }
                    StyledText {
                        width: parent.width
                        style: Theme.text.bodySmall
                        color: Theme.colors.textSecondary
                        elide: Text.ElideRight
                        text: option.modelData.subtitle
                    }
                }
            }
        }
        TextButton {
            objectName: "linkTypeCancel"
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.russian ? "Отмена" : "Cancel"
            onClicked: root.popup.finish(undefined)
        }
    }
}
