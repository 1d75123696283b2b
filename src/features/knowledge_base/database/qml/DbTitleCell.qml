import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Database

// A row's title; while the pointer is over it, an icon after the text opens the row as a page. The
// editor keeps the cell's whole width, so a click anywhere in the cell but on the icon starts editing.
Item {
    id: root

    property string title
    property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property bool hovered: hover.hovered
    readonly property DbEditableText editor: editor
    signal changed(string text)
    signal open()

    implicitHeight: editor.implicitHeight

    HoverHandler { id: hover }

    DbEditableText {
        id: editor
        width: root.width
        height: root.height
        text: root.title
        style: DbRules.restyled(Theme.text.bodyMedium, 600, Theme.colors.textPrimary)
        submitOnEnter: true
        proofread: true
        expand: true
        onChanged: text => root.changed(text)
    }
    DbIcon {
        id: openIcon
        objectName: "openAsPage"
        visible: root.hovered && !editor.editing
        x: Math.min(editor.display.implicitWidth + 2, root.width - 20) + 4
        y: 2
        name: "open_in_full"
        size: 16
        color: Theme.colors.textSecondary
        HoverHandler { id: iconHover }
        MouseArea { anchors.fill: parent; onClicked: root.open() }
        Rectangle {
            objectName: "openTooltip"
            visible: iconHover.hovered
            y: -height - 4
            width: tip.implicitWidth + 12
            height: tip.implicitHeight + 6
            radius: 6
            color: Theme.colors.textPrimary
            DbText {
                id: tip
                anchors.centerIn: parent
                style: Theme.text.labelSmall
                color: Theme.colors.surface
                text: root.russian ? "Открыть как страницу" : "Open as page"
            }
        }
    }
}
