import QtQuick
import Quelta.Navigation

// A column whose removed rows (one or two at a time) collapse towards their top edge and fade out in place
// (280 ms) instead of vanishing. `rows` are objects with a unique `key`; `delegate` draws one row and is
// given the row object in its `rowValue` property when it declares one.
Column {
    id: column

    property var rows: []
    property Component delegate
    property int duration: 280
    property int horizontalAlignment: Qt.AlignLeft
    readonly property alias model: rowModel

    onRowsChanged: rowModel.setRows(column.rows)

    RemovalColumnModel {
        id: rowModel
        maxAnimatedRemovals: 2
    }

    Repeater {
        model: rowModel
        delegate: Item {
            id: slot
            required property string key
            required property var value
            required property bool collapsing
            property real factor: 1

            x: column.horizontalAlignment === Qt.AlignHCenter ? (column.width - width) / 2 : 0
            width: loader.width
            height: loader.height * slot.factor
            opacity: slot.factor
            clip: slot.collapsing
            enabled: !slot.collapsing

            onCollapsingChanged: {
                if (slot.collapsing)
                    collapse.start()
            }
            Component.onCompleted: {
                if (slot.collapsing)
                    collapse.start()
            }

            NumberAnimation {
                id: collapse
                target: slot
                property: "factor"
                from: 1
                to: 0
                duration: column.duration
                easing.type: Easing.InOutCubic
                onFinished: rowModel.collapseFinished(slot.key)
            }

            Loader {
                id: loader
                sourceComponent: column.delegate
                onLoaded: {
                    if ("rowValue" in loader.item)
                        loader.item.rowValue = Qt.binding(() => slot.value)
                }
            }
        }
    }
}
