import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Pickers

// The body of the link pickers: title, search field, the rows that match (or the empty state) and
// "Done". `texts` are what the search looks in, one per row; `delegate` makes a row from {index} and is
// shown for the rows the search keeps. Wide windows get the dialog layout with a close button, others
// the sheet layout with the handle.
Item {
    id: root

    property string title
    property string searchHint
    property string noMatchText
    property string emptyText
    property string iconName: "inbox"
    property var texts: []
    property Component delegate
    property bool dialogLayout: true
    property bool russian: Qt.uiLanguage.startsWith("ru")
    // Set by the popup that shows the body.
    property var popup: null
    readonly property string query: search.text
    readonly property var visibleRows: Pickers.filterTexts(root.texts, root.query)
    signal closeRequested()

    function close() {
        if (root.popup)
            root.popup.close()
        root.closeRequested()
    }

    implicitWidth: 520
    implicitHeight: 560

    Column {
        id: top
        x: 16
        y: root.dialogLayout ? 16 : 12
        width: root.width - 32
        spacing: 12
        BottomSheetHandle {
            visible: !root.dialogLayout
            anchors.horizontalCenter: parent.horizontalCenter
        }
        Item {
            width: parent.width
            height: Math.max(titleText.implicitHeight, 32)
            StyledText {
                id: titleText
                objectName: "pickerTitle"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                style: Theme.text.titleLarge
                font.weight: Font.Bold
                color: Theme.colors.textPrimary
                text: root.title
            }
            Icon {
                objectName: "pickerClose"
                visible: root.dialogLayout
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                name: "close"
                size: 22
                color: Theme.colors.textSecondary
                TapHandler { onTapped: root.close() }
            }
        }
        LinkPickerSearchField {
            id: search
            width: parent.width
            hint: root.searchHint
        }
    }

    ListView {
        id: list
        objectName: "pickerList"
        x: 16
        y: top.y + top.height + 12
        width: root.width - 32
        height: Math.max(0, done.y - y - (root.dialogLayout ? 12 : 16))
        clip: true
        spacing: 6
        visible: root.visibleRows.length > 0
        model: root.visibleRows
        boundsBehavior: Flickable.StopAtBounds
        delegate: Loader {
            required property int modelData
            width: list.width
            sourceComponent: root.delegate
            onLoaded: item.rowIndex = Qt.binding(() => modelData)
        }
    }
    LinkPickerEmptyState {
        objectName: "pickerEmpty"
        visible: root.visibleRows.length === 0
        anchors.horizontalCenter: list.horizontalCenter
        y: list.y + (list.height - height) / 2
        searching: !Pickers.isQueryEmpty(root.query)
        noMatchText: root.noMatchText
        emptyText: root.emptyText
        iconName: root.iconName
    }
    FilledButton {
        id: done
        objectName: "pickerDone"
        x: 16
        width: root.width - 32
        y: root.height - height - 16
        text: root.russian ? "Готово" : "Done"
        onClicked: root.close()
    }
}
