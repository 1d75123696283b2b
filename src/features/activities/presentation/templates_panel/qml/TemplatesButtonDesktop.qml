import QtQuick
import QtQuick.Templates as T
import Quelta.Theme
import Quelta.Shared
import Quelta.Activities

// The "Templates" pill of the desktop mode bar. A tap opens the templates panel in a dropdown whose
// top-right corner sits 6 px under the pill's bottom-right; a pick closes it and opens the detail form on
// a new activity from the blueprint, due at what `initialDueDateOf` answers at that moment.
Item {
    id: button

    // () → the initial due date of a new activity (a Date), or null.
    property var initialDueDateOf: null
    // What the panel reads; by default those of the nearest view that offers the form's inputs.
    property var templates: ActivityOverlays.inputsOf(button).templates || null
    property var feed: ActivityOverlays.inputsOf(button).feed || null
    // (context, options) → opens the detail form; the app's opener unless a test records it.
    property var openDetail: (context, options) => ActivityOverlays.showActivityDetailOverlay(context, options)
    property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property bool open: dropdown.opened || dropdown.visible
    readonly property Item panel: dropdown.panel

    function show() {
        dropdown.open()
    }
    // Runs the closing animation; the dropdown goes with the button if the button leaves first.
    function close() {
        dropdown.close()
    }
    function spawn(blueprint) {
        button.close()
        button.openDetail(button, {
            seed: blueprint,
            initialDueDate: button.initialDueDateOf ? button.initialDueDateOf() : null
        })
    }
    function openOriginal(series) {
        button.close()
        button.openDetail(button, { activity: series })
    }

    objectName: "templatesButtonDesktop"
    implicitWidth: pillRow.implicitWidth + 24
    implicitHeight: 32

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: pillArea.containsMouse ? Theme.colors.hoverFill : Theme.colors.subtleFill
    }
    Row {
        id: pillRow
        anchors.centerIn: parent
        spacing: 6
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: "space_dashboard"
            size: 16
            color: Theme.colors.textPrimary
        }
        StyledText {
            anchors.verticalCenter: parent.verticalCenter
            text: button.russian ? "Шаблоны" : "Templates"
            style: Theme.text.bodyMedium
            font.weight: Font.Medium
            // One line's own height, so the text centres on the icons beside it.
            lineHeight: 1
            color: Theme.colors.textPrimary
        }
    }
    MouseArea {
        id: pillArea
        objectName: "templatesPill"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.show()
    }

    T.Popup {
        id: dropdown
        objectName: "templatesDropdown"
        readonly property Item panel: panelLoader.item
        property bool made: false
        onAboutToShow: dropdown.made = true

        // Anchored under the pill: its top-right corner 6 px below the pill's bottom-right corner.
        x: button.width - dropdown.width
        y: button.height + 6
        width: 360
        height: Math.min(480, panelLoader.item ? panelLoader.item.implicitHeight : 120)
        padding: 0
        modal: true
        dim: false
        focus: true
        closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
        transformOrigin: T.Popup.TopRight

        enter: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 160; easing.type: Easing.OutCubic }
            NumberAnimation { property: "scale"; from: 0.92; to: 1; duration: 160; easing.type: Easing.OutBack }
        }
        exit: Transition {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 160; easing.type: Easing.InCubic }
            NumberAnimation { property: "scale"; from: 1; to: 0.92; duration: 160; easing.type: Easing.InBack }
        }

        // Made on the first opening: most windows never open the dropdown.
        background: Loader {
            active: dropdown.made
            sourceComponent: Item {
                BoxShadow {
                    anchors.fill: parent
                    radius: 20
                    color: Theme.colors.overlayShadow
                    blur: 16
                    offsetY: 6
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 20
                    color: Theme.colors.surface
                    border.width: 1
                    border.color: Theme.faded(Theme.colors.border, Theme.Soft)
                }
            }
        }
        contentItem: Item {
            clip: true
            // A fresh panel each time, so reopening starts with an empty filter.
            Loader {
                id: panelLoader
                anchors.fill: parent
                active: dropdown.visible
                sourceComponent: TemplatesPanel {
                    templates: button.templates
                    feed: button.feed
                    russian: button.russian
                    onSpawn: blueprint => button.spawn(blueprint)
                    onOpenOriginal: series => button.openOriginal(series)
                }
            }
        }
    }
}
