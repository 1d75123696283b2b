import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.TextInput
import Quelta.Database

// Choose and edit a choice property's options at once; each change goes out through `onEdited`
// (property, selection). Single choice closes after a pick or a create.
DbDialogFrame {
    id: dialog

    property dbColumn column
    property var selectedIds: []
    property bool multiple: false
    property var onEdited: null

    objectName: "optionsEditor"
    dialogWidth: 320
    readonly property DbOptionsEditorModel model: editorModel

    DbOptionsEditorModel {
        id: editorModel
        onEdited: (column, selected) => {
            if (dialog.onEdited)
                dialog.onEdited(column, selected)
        }
        onCloseRequested: dialog.close()
    }
    Component.onCompleted: {
        editorModel.multiple = dialog.multiple
        editorModel.selected = dialog.selectedIds
        editorModel.column = dialog.column
    }
    onOpened: search.input.field.forceActiveFocus()

    TextEditingController {
        id: searchText
        onChanged: editorModel.query = searchText.text
    }
    InputBox {
        id: search
        objectName: "optionSearch"
        width: parent.width
        height: 40
        maxLines: 1
        controller: searchText
        hint: dialog.russian ? "Найдите или добавьте вариант" : "Search or add an option"
        onAccepted: editorModel.submit(searchText.text)
    }
    Item { width: 1; height: 4 }
    ListView {
        id: list
        width: parent.width
        height: Math.min(contentHeight, 320)
        clip: true
        interactive: contentHeight > height
        model: editorModel
        delegate: Item {
            id: row
            required property string optionId
            required property string label
            required property int colorIndex
            required property bool selected
            objectName: "option_" + row.label
            width: ListView.view.width
            height: 36
            Rectangle {
                anchors.fill: parent
                radius: 8
                color: rowTap.pressed ? Theme.colors.pressedHighlight
                                      : (rowHover.hovered ? Theme.colors.hoverFill : "transparent")
            }
            HoverHandler { id: rowHover }
            MouseArea {
                id: rowTap
                anchors.fill: parent
                onClicked: editorModel.toggle(row.optionId)
            }
            DbColorDot {
                id: dot
                objectName: "colorDot"
                x: 8
                anchors.verticalCenter: parent.verticalCenter
                colorIndex: row.colorIndex
                MouseArea {
                    anchors.fill: parent
                    onClicked: editorModel.recolor(row.optionId)
                }
            }
            DbText {
                anchors.left: dot.right
                anchors.leftMargin: 10
                anchors.right: check.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                style: Theme.text.bodyMedium
                color: Theme.colors.textPrimary
                text: row.label
                elide: Text.ElideRight
            }
            DbIcon {
                id: check
                objectName: "check"
                visible: row.selected
                anchors.right: remove.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                name: "check"
                size: 16
                color: Theme.colors.accent
            }
            DbIcon {
                id: remove
                objectName: "deleteOption"
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                name: "delete_outline"
                size: 16
                color: Theme.colors.textTertiary
                MouseArea {
                    anchors.fill: parent
                    onClicked: editorModel.remove(row.optionId)
                }
            }
        }
    }
    DbMenuAction {
        objectName: "createRow"
        visible: editorModel.showsCreateRow
        height: visible ? implicitHeight : 0
        icon: "add"
        label: DbRules.createOptionLabel(editorModel.query, dialog.russian)
        selected: true
        onClicked: editorModel.create()
    }
    Connections {
        target: editorModel
        function onEdited() {
            // A create clears the query; the field follows.
            if (editorModel.query.length === 0 && searchText.text.length > 0)
                search.input.field.clear()
        }
    }
}
