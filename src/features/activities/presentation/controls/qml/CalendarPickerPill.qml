import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Navigation
import Quelta.Activities

// The capsule that names the day or range on screen, with the range's completion as a fill growing from
// the left. A tap opens a card under it with the month calendar tinted by each day's completion, the
// statistics of one day and, when `showCompletedChange` is given, the "Show completed" switch; or, when
// `opensCalendar` is off, reports `tap`. It keeps nothing of the shell: every choice is reported.
Item {
    id: pill

    property bool showCompleted: false
    // (bool) → nothing: the new value of the show-completed filter; null for a card without the switch.
    property var showCompletedChange: null
    property string label
    property date selectedDay: new Date()
    // The activities and their exception index, for the card's statistics.
    property activitiesSnapshot snapshot
    property color background: Theme.colors.surfaceVariant
    property var labelStyle: Theme.text.bodySmall
    property real labelWeight: Font.DemiBold
    property real labelLetterSpacing: -0.2
    // The shell's clock; when undefined the current time is read.
    property var now: undefined
    property bool opensCalendar: true
    property bool expand: false
    property real horizontalPadding: 12
    property real verticalPadding: 6
    property real minHeight: 0
    property real overlayGap: 8
    property real progress: 0
    // (day) → nothing: opens the "/statistics" path on that day; when null the nearest view above that
    // offers `activityDetailInputs.openStatisticsPath` is asked.
    property var openStatisticsPath: null
    // The day last chosen inside the open card, or null.
    property var focusedDay: null
    // Where the card sits in the overlay: set by `place()` before each opening and while it is open.
    property var cardPlacement: ({ left: 0, top: 0, maxHeight: 0, anchorX: 0 })
    // The card is made on the first opening and kept: most pills are never tapped.
    property bool cardMade: false
    readonly property date targetDay: pill.focusedDay ? pill.focusedDay : pill.selectedDay
    readonly property bool cardOpen: overlay.visible && overlay.phase === "open"
    readonly property alias overlay: overlay
    readonly property alias stats: stats
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")

    signal daySelected(date day)
    signal today()
    signal tap()

    function currentTime() {
        return pill.now !== undefined && pill.now !== null ? pill.now : new Date()
    }

    function open() {
        pill.focusedDay = null
        pill.cardMade = true
        pill.place()
        overlay.show()
    }

    function close(done) {
        overlay.dismiss(() => {
            if (pill.controlOnScreen())
                pill.focusedDay = null
            if (done)
                done()
        })
    }

    function controlOnScreen() {
        return pill.visible && !!pill.Window.window
    }

    function place() {
        const layer = overlay.parent
        if (!layer || !pill.Window.window)
            return
        const corner = pill.mapToItem(layer, 0, 0)
        pill.cardPlacement = ActivityControls.cardPlacement(Qt.rect(corner.x, corner.y, pill.width, pill.height),
                                                            Qt.size(layer.width, layer.height), pill.overlayGap)
    }

    function onGridDay(day) {
        pill.focusedDay = day
        pill.daySelected(day)
    }

    function goToday() {
        const now = pill.currentTime()
        pill.focusedDay = new Date(now.getFullYear(), now.getMonth(), now.getDate())
        pill.today()
    }

    function openFullStats() {
        const day = pill.targetDay
        pill.close(() => {
            if (!pill.controlOnScreen())
                return
            const window = pill.Window.window
            if (ViewUtils.isCompact(window ? window.width : pill.width)) {
                const action = pill.openStatisticsPath || pill.inheritedStatisticsPath()
                if (action)
                    action(day)
                else
                    console.warn("No statistics path to open")
                return
            }
            const navigator = ActivityOverlays.navigatorOf(pill)
            const properties = { day: day, feed: { snapshot: pill.snapshot, loaded: true } }
            if (navigator && navigator.isTabNavigator)
                navigator.pushPage(statisticsPage, properties, "", undefined, false)
            else if (navigator)
                PageRoutes.pushFadeScaleOn(navigator, statisticsPage, properties)
            else
                console.warn("No page stack to open the statistics on")
        })
    }

    function inheritedStatisticsPath() {
        for (let at = pill.parent; at; at = at.parent) {
            const inputs = at.activityDetailInputs
            if (inputs && inputs.openStatisticsPath)
                return inputs.openStatisticsPath
        }
        return null
    }

    objectName: "calendarPickerPill"
    // A new label resizes the pill and may move it; the open card stays under it.
    onWidthChanged: if (overlay.visible) pill.place()
    onXChanged: if (overlay.visible) pill.place()
    readonly property real checkWidth: pill.showCompleted ? 20 : 0
    implicitWidth: pill.checkWidth + labelText.implicitWidth + 2 * pill.horizontalPadding
    implicitHeight: Math.max(labelText.implicitHeight + 2 * pill.verticalPadding, pill.minHeight)

    Item {
        id: capsule
        objectName: "pillCapsule"
        anchors.fill: parent

        Rectangle {
            id: plate
            anchors.fill: parent
            radius: height / 2
            color: pill.background
        }
        Item {
            id: fill
            objectName: "progressFill"
            // The first build shows the fraction at once; later changes glide.
            property real fraction: ActivityControls.progressFraction(pill.progress)
            property bool settled: false
            Behavior on fraction {
                enabled: fill.settled
                NumberAnimation { duration: 450; easing.type: Easing.OutCubic }
            }
            Component.onCompleted: fill.settled = true
            visible: fill.fraction > 0
            width: parent.width * fill.fraction
            height: parent.height
            clip: true
            layer.enabled: fill.visible
            Rectangle {
                width: capsule.width
                height: capsule.height
                radius: height / 2
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: Theme.withAlpha(Theme.colors.taskAccent, 0.55) }
                    GradientStop { position: 0.5; color: Theme.withAlpha(Theme.colors.info, 0.55) }
                    GradientStop { position: 1; color: Theme.withAlpha(Theme.colors.success, 0.55) }
                }
            }
        }

        Row {
            id: content
            x: pill.expand ? Math.max(pill.horizontalPadding, (parent.width - width) / 2) : pill.horizontalPadding
            anchors.verticalCenter: parent.verticalCenter
            readonly property real room: Math.max(0, parent.width - 2 * pill.horizontalPadding)
            width: Math.min(pill.checkWidth + labelText.implicitWidth, content.room)
            spacing: 4
            Icon {
                objectName: "completedCheck"
                visible: pill.showCompleted
                anchors.verticalCenter: parent.verticalCenter
                name: "check"
                iconStyle: Icons.Round
                size: 16
                color: Theme.colors.success
            }
            StyledText {
                id: labelText
                objectName: "pillLabel"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, content.room - pill.checkWidth)
                style: pill.labelStyle
                font.weight: pill.labelWeight
                font.letterSpacing: pill.labelLetterSpacing
                color: Theme.colors.textPrimary
                maximumLineCount: 1
                elide: Text.ElideRight
                // One line centred on its glyphs, without the style's extra leading below.
                lineHeight: 1
                text: pill.showCompleted ? (pill.russian ? "Завершено" : "Completed") + " · " + pill.label : pill.label
            }
        }

        MouseArea {
            objectName: "pillTapArea"
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: {
                if (pill.opensCalendar)
                    pill.open()
                else
                    pill.tap()
            }
        }
        Accessible.role: Accessible.Button
        Accessible.name: labelText.text
    }

    CalendarPillStats {
        id: stats
        snapshot: pill.snapshot
        active: overlay.visible
    }

    HeaderOverlay {
        id: overlay
        objectName: "pillOverlay"
        control: pill
        duration: 160
        startScale: 0.92
        onOutsideTapped: pill.close()
        onWidthChanged: if (overlay.visible) pill.place()
        onHeightChanged: if (overlay.visible) pill.place()

        Loader {
            active: pill.cardMade
            // Inside the card `pill` and `stats` name its own properties, so they are reached through the
            // overlay.
            sourceComponent: CalendarPillCard {
                id: card
                pill: overlay.control
                stats: overlay.control.stats
                x: overlay.control.cardPlacement.left
                y: overlay.control.cardPlacement.top
                maxHeight: overlay.control.cardPlacement.maxHeight
                opacity: overlay.progress
                transform: Scale {
                    origin.x: (overlay.control.cardPlacement.anchorX + 1) / 2 * card.width
                    origin.y: 0
                    xScale: overlay.growth
                    yScale: overlay.growth
                }
            }
        }
    }

    Component {
        id: statisticsPage
        StatisticsPage {}
    }
}
