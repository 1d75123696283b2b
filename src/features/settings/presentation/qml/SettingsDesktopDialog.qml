import QtQuick
import QtQuick.Templates as T
import Quelta.Theme
import Quelta.Shared
import Quelta.Navigation
import Quelta.Settings

// The settings as a dialog: a floating panel over a black barrier at 45 %; a tap on the barrier or the
// close button closes it. The panel is laid out at the window size divided by the interface scale, so
// rows inside choose their layout on that width.
T.Popup {
    id: dialog

    // The dialog's own screen: given, or made by `makeScreen(owner)` for this dialog.
    property SettingsScreen screen: null
    property var makeScreen: null
    property var actions: null
    // While a page a row opened (the log-in, the sync settings in a tab) is shown, the dialog steps aside
    // and takes neither clicks nor keys; it comes back when that page closes, as the page was pushed on it.
    property bool suspended: false

    objectName: "settingsDialog"
    parent: T.Overlay.overlay
    x: 0
    y: 0
    width: dialog?.suspended || !parent ? 0 : parent.width
    height: dialog?.suspended || !parent ? 0 : parent.height
    padding: 0
    modal: !dialog.suspended
    dim: false
    focus: !dialog.suspended
    closePolicy: dialog.suspended ? T.Popup.NoAutoClose : T.Popup.CloseOnEscape
    background: null
    onClosed: dialog.destroy()
    Component.onCompleted: {
        if (!dialog.screen && dialog.makeScreen)
            dialog.screen = dialog.makeScreen(dialog)
    }

    contentItem: Item {
        visible: !dialog.suspended

        Rectangle {
            objectName: "barrier"
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.45)
            MouseArea {
                anchors.fill: parent
                onClicked: dialog.close()
            }
        }

        DesktopPageOverlay {
            id: overlay
            anchors.fill: parent
            maxWidth: 1600
            heightFactor: 0.94
            alignmentY: 0
            scaleWithUi: true
            expandProgress: 0

            Loader {
                anchors.fill: parent
                active: dialog.screen !== null
                sourceComponent: shellComponent
            }
        }
    }

    Component {
        id: shellComponent
        DesktopSettingsShell {
            screen: dialog.screen
            actions: dialog.actions
            wide: ViewUtils.isDesktopOverlay(dialog.width / overlay.uiScale)
            compactWindow: ViewUtils.isCompact(dialog.width / overlay.uiScale)
            onCloseRequested: dialog.close()
            onAwayStarted: dialog.suspended = true
            onAwayFinished: dialog.suspended = false
        }
    }
}
