import QtQuick
import Quelta.Navigation

// The bottom page of a tab: the three section pages, made once each on first show, with only the tab's
// section shown; every change of section replays the short scale-in.
Item {
    id: root

    property int destination: 0
    property var pages: null
    property var tab: null
    // What the section's own add runs, for the stand-in of a section that has no page yet.
    property var addAction: null

    ViewSwitchScale {
        anchors.fill: parent
        value: root.destination

        Repeater {
            model: 3
            delegate: Loader {
                required property int index
                objectName: "sectionPage" + index
                anchors.fill: parent
                // A section's page (and the files behind it) is asked for only once the section is shown.
                readonly property bool wanted: index === root.destination || item !== null
                active: wanted
                visible: index === root.destination
                enabled: visible
                sourceComponent: wanted ? (root.pages && root.pages.section ? root.pages.section(index) : null)
                                          || placeholder
                                        : null
                onLoaded: {
                    if (item.section !== undefined)
                        item.section = index
                    if (item.tab !== undefined)
                        item.tab = root.tab
                    if (item.addAction !== undefined)
                        item.addAction = Qt.binding(() => root.addAction)
                }
            }
        }
    }
    Component {
        id: placeholder
        SectionPlaceholder {}
    }
}
