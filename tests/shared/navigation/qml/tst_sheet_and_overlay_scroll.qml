import QtQuick
import QtTest
import QtQuick.Controls
import Quelta.Theme
import Quelta.Shared
import Quelta.Navigation
import Quelta.Timeline

Item {
    id: scene
    width: 1000
    height: 700

    Component {
        id: sheetWithContent
        MobileSheetShell {
            property alias body: body
            width: 400
            Rectangle {
                id: body
                objectName: "body"
                anchors.fill: parent
                implicitHeight: 100
                color: "teal"
            }
        }
    }

    Component {
        id: overlayWithList
        DesktopPageOverlay {
            property alias list: list
            anchors.fill: parent
            AppFlickable {
                id: list
                anchors.fill: parent
                contentWidth: 3000
                contentHeight: 3000
            }
        }
    }

    Component {
        id: plainList
        AppFlickable {
            width: 300
            height: 300
            contentWidth: 3000
            contentHeight: 3000
        }
    }

    TestCase {
        name: "MobileSheetShell"
        when: windowShown

        function slotOf(shell) {
            return findChild(shell, "sheetContentSlot")
        }

        function test_wrapsContentBelowHandle() {
            const shell = createTemporaryObject(sheetWithContent, scene)
            // 8 px gap, 4 px handle, 8 px gap, then the content at its asked height.
            compare(shell.implicitHeight, 120)
            shell.height = shell.implicitHeight
            const slot = slotOf(shell)
            compare(slot.y, 20)
            compare(shell.body.height, 100)
            compare(shell.body.width, 400)
        }

        function test_tallContentIsCappedAndGetsTheRest() {
            const shell = createTemporaryObject(sheetWithContent, scene)
            shell.body.implicitHeight = 5000
            compare(shell.implicitHeight, 700 * 0.92)
            shell.height = shell.implicitHeight
            compare(shell.body.height, 700 * 0.92 - 20)
            shell.maxHeightFactor = 0.5
            compare(shell.implicitHeight, 350)
        }

        function test_keyboardLiftsTheSheet() {
            const shell = createTemporaryObject(sheetWithContent, scene, { keyboardInset: 250 })
            compare(shell.implicitHeight, 120 + 250)
            shell.height = shell.implicitHeight
            const sheet = findChild(shell, "sheet")
            compare(sheet.height, 120)
            compare(shell.body.height, 100)
            // The keyboard's height stays free below the sheet.
            const bottom = sheet.mapToItem(shell, 0, sheet.height).y
            compare(shell.height - bottom, 250)
        }

        function test_emptySheetIsOnlyTheHandle() {
            const shell = createTemporaryObject(sheetWithContent, scene)
            shell.body.destroy()
            tryCompare(shell, "implicitHeight", 20)
        }
    }

    TestCase {
        name: "OverlayScrollbars"
        when: windowShown

        function bars(list) {
            return { v: list.ScrollBar.vertical, h: list.ScrollBar.horizontal }
        }

        function test_marginFollowsCornerRadius_data() {
            return [
                { tag: "collapsed", progress: 0, margin: 16 },
                { tag: "half", progress: 0.5, margin: 8 },
                { tag: "expanded", progress: 1, margin: 0 },
            ]
        }

        function test_marginFollowsCornerRadius(data) {
            const overlay = createTemporaryObject(overlayWithList, scene, { expandProgress: data.progress })
            const list = overlay.list
            compare(list.scrollbarMargin, data.margin)
            const b = bars(list)
            compare(b.v.topPadding, data.margin)
            compare(b.v.bottomPadding, data.margin)
            compare(b.h.leftPadding, data.margin)
            compare(b.h.rightPadding, data.margin)
            // The thumbs keep their 8 px thickness; the track is shortened by the margin at both ends.
            compare(b.v.width, 8)
            compare(b.v.contentItem.width, 8)
            compare(b.v.availableHeight, list.height - 2 * data.margin)
        }

        function test_marginBlendsLiveWithExpansion() {
            const overlay = createTemporaryObject(overlayWithList, scene)
            compare(overlay.list.scrollbarMargin, 16)
            overlay.expandProgress = 1
            compare(overlay.list.scrollbarMargin, 0)
            overlay.expandProgress = 0.25
            compare(overlay.list.scrollbarMargin, 12)
        }

        function test_noMarginOutsideAnOverlay() {
            const list = createTemporaryObject(plainList, scene)
            compare(list.scrollbarMargin, 0)
            compare(list.ScrollBar.vertical.topPadding, 0)
        }

        function test_thumbKeepsMinimumLength() {
            const list = createTemporaryObject(plainList, scene, { contentHeight: 1000000 })
            const bar = list.ScrollBar.vertical
            bar.active = true
            verify(bar.visualSize * bar.availableHeight >= 18 - 0.01, bar.visualSize * bar.availableHeight)
        }
    }
}
