import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Pickers

// The palette of the icon sheet in an anchored panel: no colour, then the ten colours. A tap closes the
// panel with {value: color} or {value: undefined}.
Item {
    id: root

    property var panel: null
    property var current: undefined

    implicitWidth: 240
    implicitHeight: flow.implicitHeight + 24

    Flow {
        id: flow
        x: 12
        y: 12
        width: root.width - 24
        spacing: 8
        NoneCircle {
            objectName: "noColor"
            size: 28
            selected: root.current === undefined
            tapAction: () => { if (root.panel) root.panel.finish({ value: undefined }) }
        }
        Repeater {
            model: Pickers.palette
            ColorCircle {
                required property color modelData
                required property int index
                objectName: "paletteColor" + index
                size: 28
                color: modelData
                selected: root.current !== undefined && Qt.colorEqual(root.current, modelData)
                selectedBorderColor: Theme.colors.textPrimary
                // A copy: the delegate's own value goes with the panel.
                tapAction: () => {
                    if (root.panel)
                        root.panel.finish({ value: Qt.rgba(modelData.r, modelData.g, modelData.b, modelData.a) })
                }
            }
        }
    }
}
