import QtQuick
import QtTest
import Quelta.Theme
import Quelta.Shared
import Quelta.Navigation

Item {
    id: scene
    width: 800
    height: 600

    readonly property var sections: [
        { icon: "alarm", label: "Activities", filled: true },
        { icon: "school", label: "Knowledge Base", filled: false },
        { icon: "stacks", label: "Tags", filled: true }
    ]

    Component {
        id: floatingBar
        FloatingNavBar { items: scene.sections }
    }
    Component {
        id: bottomBar
        DesktopBottomNavBar { items: scene.sections }
    }
    Component {
        id: sideBar
        SideNavBar { items: scene.sections; height: 500 }
    }
    SignalSpy { id: selectedSpy; signalName: "selected" }

    TestCase {
        name: "NavigationBars"
        when: windowShown

        function make(component, properties) {
            const bar = createTemporaryObject(component, scene, properties)
            selectedSpy.clear()
            selectedSpy.target = bar
            waitForRendering(bar)
            return bar
        }

        function test_tapReportsIndexWithoutSelecting_data() {
            return [
                { tag: "floating", component: floatingBar, item: "navItem", iconSize: 32 },
                { tag: "bottom", component: bottomBar, item: "navItem", iconSize: 26 },
                { tag: "narrow side", component: sideBar, item: "navIcon", iconSize: 26, wide: false }
            ]
        }
        function test_tapReportsIndexWithoutSelecting(data) {
            const bar = make(data.component, data.wide === undefined ? {} : { wide: data.wide })
            const button = findChild(bar, data.item + "2")
            const icon = findChild(button, "navIcon")
            compare(icon.size, data.iconSize)
            compare(Qt.colorEqual(icon.color, Theme.colors.navIconInactive), true)
            mouseClick(button)
            compare(selectedSpy.count, 1)
            compare(selectedSpy.signalArguments[0][0], 2)
            compare(bar.selectedIndex, 0)
            // The icon bounces above 1 and settles back.
            tryVerify(() => icon.scale > 1.05, 400)
            tryCompare(icon, "scale", 1, 1000)
            bar.selectedIndex = 2
            verify(Qt.colorEqual(icon.color, bar.accent))
        }

        function test_secondTapWithinPulseKeepsTheBounce() {
            const bar = make(floatingBar)
            const button = findChild(bar, "navItem0")
            const icon = findChild(button, "navIcon")
            mouseClick(button)
            mouseClick(button)
            compare(selectedSpy.count, 2)
            verify(button.pulse)
            tryVerify(() => icon.scale > 1.05, 400)
        }

        function test_indexOutsideItemsSelectsNothing() {
            const bar = make(bottomBar, { selectedIndex: 7 })
            for (let i = 0; i < 3; ++i)
                verify(Qt.colorEqual(findChild(findChild(bar, "navItem" + i), "navIcon").color,
                                     Theme.colors.navIconInactive))
        }

        function test_wideSidePanelRowsAndActions() {
            const bar = make(sideBar, { wide: true })
            const adds = new Array(0)
            let searches = 0
            bar.addRequested.connect(() => adds.push(1))
            bar.searchRequested.connect(() => searches++)
            mouseClick(findChild(bar, "navItem1"))
            compare(selectedSpy.signalArguments[0][0], 1)
            mouseClick(findChild(bar, "navAdd"))
            mouseClick(findChild(bar, "navSearch"))
            compare(adds.length, 1)
            compare(searches, 1)
            compare(bar.implicitWidth, 163)
        }

        function test_hideToggleTooltipAndSignal() {
            const bar = make(sideBar, { wide: false, hidden: true })
            let toggles = 0
            bar.hideToggled.connect(() => toggles++)
            const toggle = findChild(bar, "hideToggle")
            compare(toggle.iconName, "keyboard_double_arrow_right")
            mouseMove(toggle, toggle.width / 2, toggle.height / 2)
            tryVerify(() => toggle.tooltipShown, 1500)
            compare(toggle.tooltip, "Pin panel")
            mouseClick(toggle)
            compare(toggles, 1)
            bar.hidden = false
            compare(toggle.tooltip, "Hide panel")
            compare(bar.implicitWidth, 62)
        }
    }
}
