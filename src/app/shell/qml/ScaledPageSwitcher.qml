import QtQuick
import Quelta.Navigation

// Pages stacked with only the one at `currentIndex` shown (and animating); every page keeps its state,
// and each change of page replays the short scale-in.
ViewSwitchScale {
    id: switcher

    property int currentIndex: 0
    // Components, made once each on first show.
    property var pages: []

    value: switcher.currentIndex

    Repeater {
        model: switcher.pages.length
        delegate: Loader {
            required property int index
            objectName: "switcherPage" + index
            anchors.fill: parent
            active: index === switcher.currentIndex || item !== null
            visible: index === switcher.currentIndex
            enabled: visible
            sourceComponent: switcher.pages[index]
        }
    }
}
