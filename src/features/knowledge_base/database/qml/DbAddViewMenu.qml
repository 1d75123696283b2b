import QtQuick
import Quelta.Database

// Four layouts; a tap closes the menu, then hands the layout on.
DbDialogFrame {
    id: dialog

    property var onPick: null

    objectName: "addViewMenu"
    title: dialog.russian ? "Добавить вид" : "Add view"

    Repeater {
        model: 4
        DbMenuAction {
            required property int index
            objectName: "addLayout_" + index
            icon: DbRules.viewTypeIcon(index)
            label: DbRules.viewTypeLabel(index, dialog.russian)
            onClicked: {
                const pick = dialog.onPick
                dialog.close()
                if (pick)
                    pick(index)
            }
        }
    }
}
