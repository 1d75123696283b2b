import QtQuick
import Quelta.Theme
import Quelta.Shared

// The first titles of one day's list, each behind the section's glyph, and the "+n" line for the rest.
Column {
    id: root

    property var listed: ({ titles: [], more: "" })
    property string iconName
    property color iconColor

    Repeater {
        model: root.listed.titles
        Row {
            required property string modelData
            objectName: "listedTitle"
            spacing: 6
            bottomPadding: 4
            width: root.width
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: root.iconName
                size: 16
                color: root.iconColor
            }
            StyledText {
                width: parent.width - 22
                style: Theme.text.bodySmall
                color: Theme.colors.textSecondary
                elide: Text.ElideRight
                maximumLineCount: 1
                text: modelData
            }
        }
    }
    StyledText {
        objectName: "moreLine"
        visible: root.listed.more !== ""
        leftPadding: 24
        style: Theme.text.labelSmall
        color: Theme.colors.textTertiary
        text: root.listed.more
    }
}
