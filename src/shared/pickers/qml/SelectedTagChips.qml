import QtQuick
import Quelta.Theme
import Quelta.Shared

// The chosen tags as removable chips; `tags` are {id, name, color}. The close button reports the id.
Flow {
    id: root

    property var tags: []
    signal removeRequested(string id)

    spacing: 8

    Repeater {
        model: root.tags
        SelectionChip {
            required property var modelData
            objectName: "tagChip_" + modelData.id
            label: modelData.name
            color: modelData.color ?? Theme.colors.tagAccent
            onRemoved: root.removeRequested(modelData.id)
        }
    }
}
