import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Pickers

// A picker body over plain records {id, title, iconName, iconColor, subtitle}: a tap toggles the row's id
// in the working selection, which is what the picker gives back however it closes.
LinkPickerScaffold {
    id: root

    property var items: []
    // The working selection: a copy of the caller's, so the caller's own list never changes.
    property var selection: []

    texts: root.items.map(item => item.title)
    delegate: LinkPickerTile {
        property int rowIndex: -1
        readonly property var item: rowIndex >= 0 && rowIndex < root.items.length ? root.items[rowIndex] : ({})
        objectName: "pickerRow_" + (item.id ?? "")
        iconName: item.iconName ?? ""
        iconColor: item.iconColor ?? Theme.colors.accent
        title: item.title ?? ""
        subtitle: item.subtitle ?? ""
        selected: root.selection.indexOf(item.id) >= 0
        onTapped: root.selection = Pickers.toggled(root.selection, item.id)
    }
}
