import QtQuick
import Quelta.Theme

// The floating bottom bar of compact windows: icons only, the selected one in the accent colour. Items are
// { icon, label, filled }; the bar reports taps and never changes its own selection.
NavBarContainer {
    id: bar

    property int selectedIndex: 0
    property var items: []
    property color accent: Theme.colors.accent

    signal selected(int index)

    radius: 32
    spacing: 4
    height: 62

    Row {
        Repeater {
            model: bar.items
            delegate: Item {
                required property var modelData
                required property int index
                width: 72
                height: 62
                NavBarIconButton {
                    objectName: "navItem" + index
                    x: 2
                    width: 68
                    height: 62
                    iconName: modelData.icon
                    iconSize: 32
                    filled: !!modelData.filled
                    selected: index === bar.selectedIndex
                    selectedColor: bar.accent
                    onTapped: bar.selected(index)
                }
            }
        }
    }
}
