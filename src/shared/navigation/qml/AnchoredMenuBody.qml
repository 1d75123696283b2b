import QtQuick
import Quelta.Theme

// The rows of an anchored menu, in a list that scrolls when taller than the menu.
Flickable {
    id: body

    property var popup
    property var entries: []

    // The widest row's natural width; rows are laid out at the menu's width, so it is measured apart.
    property real naturalWidth: 0

    function measure() {
        let widest = 0
        for (let i = 0; i < repeater.count; ++i) {
            const loader = repeater.itemAt(i)
            if (loader && loader.item)
                widest = Math.max(widest, loader.item.naturalWidth)
        }
        body.naturalWidth = widest
    }

    implicitWidth: body.naturalWidth + 12
    implicitHeight: rows.height + 12
    contentHeight: rows.height + 12
    interactive: contentHeight > height
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    Column {
        id: rows
        x: 6
        y: 6
        width: body.width - 12
        Repeater {
            id: repeater
            model: body.entries
            delegate: Loader {
                required property var modelData
                width: rows.width
                sourceComponent: modelData.divider ? divider : option
                onLoaded: body.measure()
                Component {
                    id: divider
                    Item {
                        readonly property real naturalWidth: 0
                        implicitHeight: 9
                        implicitWidth: 8
                        Rectangle {
                            x: 4
                            y: 4
                            width: parent.width - 8
                            height: 1
                            color: Theme.faded(Theme.colors.border, Theme.Half)
                        }
                    }
                }
                Component {
                    id: option
                    AnchoredMenuRow {
                        label: modelData.label
                        iconName: modelData.icon || ""
                        selected: !!modelData.selected
                        destructive: !!modelData.destructive
                        onTapped: body.popup.finish(modelData.value)
                    }
                }
            }
        }
    }
}
