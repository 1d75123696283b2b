import QtQuick
import Quelta.Theme

// The desktop bottom bar: a compact row of section icons.
NavBarContainer {
    id: bar

    property int selectedIndex: 0
    property var items: []
    property color accent: Theme.colors.accent

    signal selected(int index)

    radius: 28
    spacing: 6
    height: 54

    Row {
        Repeater {
            model: bar.items
            delegate: Item {
                required property var modelData
                required property int index
                width: 58
                height: 54
                NavBarIconButton {
                    objectName: "navItem" + index
                    x: 4
                    width: 50
                    height: 54
                    iconName: modelData.icon
                    iconSize: 26
                    filled: !!modelData.filled
                    selected: index === bar.selectedIndex
                    selectedColor: bar.accent
                    onTapped: bar.selected(index)
                }
            }
        }
    }
}
