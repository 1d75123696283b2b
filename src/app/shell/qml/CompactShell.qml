import QtQuick
import Quelta.Theme
import Quelta.Navigation
import Quelta.Shell

// The compact frame: one section at a time, the floating bar and the actions pill at the bottom.
Item {
    id: shell

    property int currentIndex: 0
    property var pages: null
    property var sections: []
    property real bottomInset: 0
    readonly property color pageColor: [Theme.colors.taskAccent, Theme.colors.info, Theme.colors.tagAccent][shell.currentIndex]
    readonly property real barWidth: shell.width - 40
    readonly property bool oneRow: shell.barWidth >= 323

    signal selected(int index)
    signal addRequested()
    signal searchRequested()

    ScaledPageSwitcher {
        objectName: "compactPages"
        anchors.fill: parent
        currentIndex: shell.currentIndex
        pages: [0, 1, 2].map(i => (shell.pages && shell.pages.section ? shell.pages.section(i) : null)
                                   || [placeholder0, placeholder1, placeholder2][i])
    }
    Component { id: placeholder0; SectionPlaceholder { section: 0; addAction: () => shell.addRequested() } }
    Component { id: placeholder1; SectionPlaceholder { section: 1; addAction: () => shell.addRequested() } }
    Component { id: placeholder2; SectionPlaceholder { section: 2; addAction: () => shell.addRequested() } }

    Item {
        id: barBox
        objectName: "compactBarBox"
        x: 20
        width: shell.barWidth
        height: 62
        anchors.bottom: parent.bottom
        anchors.bottomMargin: shell.bottomInset > 0 ? shell.bottomInset + 4 : 20

        Item {
            id: barRow
            objectName: "compactBarRow"
            readonly property real naturalWidth: nav.width + 10 + pill.width
            width: shell.oneRow ? barBox.width : barRow.naturalWidth
            height: 62
            anchors.bottom: parent.bottom
            transformOrigin: Item.BottomLeft
            scale: shell.oneRow ? 1 : Math.min(1, barBox.width / Math.max(1, barRow.naturalWidth))

            FloatingNavBar {
                id: nav
                objectName: "compactNavBar"
                anchors.bottom: parent.bottom
                selectedIndex: shell.currentIndex
                items: shell.sections
                accent: shell.pageColor
                onSelected: index => shell.selected(index)
            }
            MobileActionsPill {
                id: pill
                objectName: "compactActions"
                anchors.bottom: parent.bottom
                x: shell.oneRow ? barRow.width - width : nav.width + 10
                onAddTapped: shell.addRequested()
                onSearchTapped: shell.searchRequested()
            }
        }
    }
}
