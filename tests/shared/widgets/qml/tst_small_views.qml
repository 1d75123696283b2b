import QtQuick
import QtTest
import Quelta.Theme
import Quelta.Shared

Item {
    id: scene
    width: 400
    height: 300

    Component { id: noneCircle; NoneCircle {} }
    Component { id: avatar; SettingsAvatarButton {} }
    Component { id: circleButton; CircleIconButton { iconName: "more_horiz" } }
    Component { id: emptyState; EmptyState { iconName: "inbox"; title: "Nothing here"; label: "Add" } }
    Component { id: hint; PulsingHintIcon { iconName: "swipe"; color: "gray"; showFor: 150; fadeDuration: 10 } }
    Component { id: icon; Icon { size: 24 } }
    Component {
        id: shadowedBox
        Rectangle {
            width: 120
            height: 80
            color: "white"
            BoxShadow {
                x: 20
                y: 20
                width: 80
                height: 40
                radius: 12
                color: Qt.rgba(0, 0, 0, 0.1)
                blur: 20
            }
            Rectangle { x: 20; y: 20; width: 80; height: 40; radius: 12; color: "white" }
        }
    }
    Component { id: divider; HairlineDivider { width: 100; height: 10 } }
    Component { id: box; HairlineBox { width: 100; height: 10; bottomEdge: true; color: "black" } }
    Component { id: plainBox; Rectangle { width: 100; height: 70; color: "white" } }
    Component {
        id: editors
        Column {
            Item { Rectangle { width: 4; height: 4 } }
            TextInput { objectName: "first"; text: "a" }
            TextEdit { objectName: "second"; text: "b" }
        }
    }

    TestCase {
        name: "SmallViews"
        when: windowShown

        function test_noneCircleBorders() {
            const circle = createTemporaryObject(noneCircle, scene)
            const ring = findChild(circle, "noneCircleRing")
            compare(ring.border.width, 1)
            compare(ring.border.color, Theme.colors.border)
            circle.selected = true
            compare(ring.border.width, 2)
            compare(ring.border.color, Theme.colors.textPrimary)
        }

        function test_avatarBadgeOnlyWithInvitations() {
            const button = createTemporaryObject(avatar, scene)
            const badge = findChild(button, "inviteBadge")
            verify(!badge.visible)
            button.inviteCount = 3
            verify(badge.visible)
            const corner = badge.mapToItem(button, badge.width, 0)
            compare(corner.x, button.width + 2)
            compare(corner.y, -2)
        }

        function test_circleButtonReportsMenuAnchor() {
            let anchor = null
            const button = createTemporaryObject(circleButton, scene,
                                                 { x: 100, y: 50, size: 36, menuAnchorAction: p => anchor = p })
            mouseClick(button)
            compare(anchor, Qt.point(136, 94))
        }

        // A filled icon is the filled font's glyph where it has one, else the outlined glyph: never nothing.
        function test_iconFillFallsBackToTheOutlinedGlyph_data() {
            return [
                { tag: "filled glyph exists", name: "alarm", fill: 1, family: Icons.family(Icons.Regular) },
                { tag: "only outlined exists", name: "stacks", fill: 1, family: Icons.family(Icons.Symbols) },
                { tag: "outlined asked", name: "stacks", fill: 0, family: Icons.family(Icons.Symbols) },
                { tag: "no fill given", name: "alarm", fill: undefined, family: Icons.family(Icons.Regular) }
            ]
        }

        function test_iconFillFallsBackToTheOutlinedGlyph(data) {
            const drawn = createTemporaryObject(icon, scene, { name: data.name, fill: data.fill })
            verify(drawn.text.length > 0)
            compare(drawn.font.family, data.family)
        }

        // The shadow fades out from the box's edge; no band of the full colour runs along it.
        function test_shadowIsSoftAtTheBoxEdge() {
            const boxed = createTemporaryObject(shadowedBox, scene)
            waitForRendering(boxed)
            const image = grabImage(boxed)
            const darkness = x => 1 - image.pixel(x, 40).r
            // Full colour would be 0.1 of black right at the edge.
            verify(darkness(101) < 0.07, "at the edge: " + darkness(101))
            verify(darkness(101) > 0.02, "at the edge: " + darkness(101))
            verify(darkness(104) < darkness(101))
            verify(darkness(106) > 0.005, "it still shows a few pixels out")
            compare(darkness(118), 0)
        }

        function test_emptyStateButtonActs() {
            let presses = 0
            const view = createTemporaryObject(emptyState, scene, { pressAction: () => presses++ })
            mouseClick(findChild(view, "emptyStateButton"))
            compare(presses, 1)
        }

        function test_hintFadesOnceAndPulsesAgainWhenShown() {
            const icon = createTemporaryObject(hint, scene)
            verify(icon.pulsing)
            tryCompare(icon, "faded", true, 1000)
            verify(!icon.pulsing)
            icon.visible = false
            icon.visible = true
            verify(!icon.faded)
            verify(icon.pulsing)
        }

        function test_dividerDefaultColour() {
            const solid = createTemporaryObject(divider, scene)
            const line = solid.children[0]
            compare(line.color.a.toFixed(2), "0.39")
            solid.dotted = true
            compare(line.color.a.toFixed(2), "0.52")
        }

        function test_snappedBoxRepaintsWhenMovedUnsnappedDoesNot() {
            const unsnapped = createTemporaryObject(box, scene)
            waitForRendering(unsnapped)
            const before = unsnapped.paintCount
            unsnapped.x = 10.5
            waitForRendering(scene)
            compare(unsnapped.paintCount, before)

            const snapped = createTemporaryObject(box, scene, { snap: true, y: 100 })
            waitForRendering(snapped)
            const count = snapped.paintCount
            snapped.x = 10.5
            tryVerify(() => snapped.paintCount > count)
        }

        // A snapped box at a fractional place still draws all four sides: the near ones were lost once
        // the box's edge fell in the second half of a pixel (a table's first row and column).
        function test_snappedBoxDrawsEverySideAtAnyOffset_data() {
            return [{ tag: "0.3", offset: 0.3 }, { tag: "0.5", offset: 0.5 }, { tag: "0.7", offset: 0.7 }]
        }

        function test_snappedBoxDrawsEverySideAtAnyOffset(data) {
            const paper = createTemporaryObject(plainBox, scene)
            const lines = createTemporaryObject(box, paper, { x: 20 + data.offset, y: 20 + data.offset,
                width: 60, height: 30, snap: true, topEdge: true, leftEdge: true, rightEdge: true })
            waitForRendering(paper)
            const image = grabImage(paper)
            // Whether a pixel within one of (x, y) along the other axis is inked.
            function inked(x, y, horizontal) {
                for (let d = -1; d <= 1; ++d) {
                    const c = horizontal ? image.pixel(x, y + d) : image.pixel(x + d, y)
                    if (c.r < 0.8)
                        return true
                }
                return false
            }
            const top = Math.round(lines.y)
            const left = Math.round(lines.x)
            verify(inked(50, top, true), "top side")
            verify(inked(left, 35, false), "left side")
            verify(inked(Math.floor(lines.x + lines.width) - 1, 35, false), "right side")
            verify(inked(50, Math.floor(lines.y + lines.height) - 1, true), "bottom side")
            // Inside, away from the sides, nothing is drawn.
            verify(!inked(50, 35, true))
        }

        function test_themeValueRoutinesFollowTheTheme() {
            compare(Theme.theme.pageTitle(true).size, 34)
            compare(Theme.theme.pageTitle(false).size, 38)
            compare(Theme.colors.softFill("#ff0000"), Qt.rgba(1, 199 / 255, 199 / 255, 1))
            const title = Qt.createQmlObject('import Quelta.Theme; import Quelta.Shared; StyledText { style: Theme.theme.pageTitle(false) }', scene)
            compare(title.color, Theme.colors.textPrimary)
            Theme.setTheme(Theme.Dark)
            compare(Theme.colors.background, "#000000")
            compare(title.color, Theme.colors.textPrimary, "a binding through the theme value follows the change")
            Theme.setTheme(Theme.Light)
            title.destroy()
        }

        function test_findsTheFirstEditableText() {
            const tree = createTemporaryObject(editors, scene)
            compare(ViewUtils.findRenderEditable(tree).objectName, "first")
            compare(ViewUtils.findRenderEditable(tree.children[0]), null)
        }
    }
}
