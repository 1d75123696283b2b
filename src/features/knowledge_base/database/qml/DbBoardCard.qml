import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Database

// A board card: the record's title, edited in place, and an arrow that opens the record's page. The
// drag feedback is the same tile without actions.
Rectangle {
    id: root

    property string title
    property bool russian: Qt.uiLanguage.startsWith("ru")
    property bool interactive: true
    readonly property DbEditableText editor: titleField
    signal changed(string text)
    signal open()

    implicitHeight: Math.max(40, titleField.implicitHeight + 20)
    radius: 8
    color: Theme.colors.boardCard
    border.color: Theme.colors.border
    border.width: 1

    DbEditableText {
        id: titleField
        objectName: "cardTitle"
        x: 10
        y: 10
        width: root.width - 44
        enabled: root.interactive
        text: root.title
        placeholder: root.russian ? "Введите название" : "Enter title"
        style: DbRules.restyled(Theme.text.bodyMedium, 600, Theme.colors.textPrimary)
        maxLength: 2000
        proofread: true
        expand: true
        onChanged: text => root.changed(text)
    }
    DbIcon {
        objectName: "openCard"
        x: root.width - 24
        y: 13
        name: "north_east"
        size: 14
        color: Theme.colors.textSecondary
        MouseArea {
            anchors.fill: parent
            anchors.margins: -4
            enabled: root.interactive
            onClicked: root.open()
        }
    }
}
