import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.TextInput
import Quelta.KnowledgeEditor

// One cell of a table block: its text, drawn plainly until the cell is the table's focused cell; only
// that cell holds an editing field. Tab and Shift+Tab move through the cells and insert nothing.
Rectangle {
    id: cell

    required property int index  // the column
    property int row: 0
    property TableBlockModel table
    property var colors: Theme.colors
    property color lineColor
    readonly property int column: cell.index
    // Read again whenever the table's texts change in place.
    readonly property bool header: cell.table.textRevision >= 0 && cell.table.isHeader(cell.row, cell.column)
    readonly property string cellText: cell.table.textRevision >= 0 ? cell.table.text(cell.row, cell.column) : ""
    readonly property bool editing: cell.table.focusedRow === cell.row && cell.table.focusedColumn === cell.column
    readonly property var textStyle: EditorLook.style(Theme.text.bodyLarge, Theme.text.bodyLarge.size,
                                                      cell.header ? 600 : 400, cell.colors.textPrimary)
    readonly property TextEdit edit: fieldLoader.item ? fieldLoader.item.field : null

    signal hovered(int row, int column)

    objectName: "tableCell" + cell.row + "_" + cell.column
    width: cell.table.columnWidths[cell.column] ?? 0
    implicitHeight: (cell.editing && fieldLoader.item ? fieldLoader.item.implicitHeight : display.implicitHeight) + 16
    color: cell.header ? Theme.faded(cell.colors.subtleFill, Theme.Half) : "transparent"

    HairlineBox {
        anchors.fill: parent
        rightEdge: true
        bottomEdge: true
        topEdge: cell.row === 0
        leftEdge: cell.column === 0
        snap: true
        color: cell.lineColor
    }
    HoverHandler {
        onHoveredChanged: if (hovered) cell.hovered(cell.row, cell.column)
    }

    Text {
        id: display
        objectName: "cellText"
        visible: !cell.editing
        x: 12
        y: 8
        width: cell.width - 24
        text: cell.cellText
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        font.family: cell.textStyle.family
        font.pixelSize: cell.textStyle.size
        font.weight: cell.textStyle.weight
        lineHeight: 1.4
        color: cell.colors.textPrimary
    }
    MouseArea {
        anchors.fill: parent
        enabled: !cell.editing
        cursorShape: Qt.IBeamCursor
        onClicked: cell.table.focusCell(cell.row, cell.column)
    }

    Loader {
        id: fieldLoader
        active: cell.editing
        x: 12
        y: 8
        width: cell.width - 24
        sourceComponent: SqueezeCaretField {
            id: field
            objectName: "cellField"
            style: cell.textStyle
            caretColor: cell.colors.textPrimary
            caretHeight: 16
            proofread: true
            Component.onCompleted: {
                BlockFormatting.applyExternalText(field.activeController, cell.cellText)
                field.field.cursorPosition = field.field.length
                field.field.forceActiveFocus()
            }
            Connections {
                target: cell
                function onCellTextChanged() {
                    BlockFormatting.applyExternalText(field.activeController, cell.cellText)
                }
            }
            Connections {
                target: field.activeController
                function onChanged() {
                    if (field.activeController.text !== cell.cellText)
                        cell.table.editCell(cell.row, cell.column, field.activeController.text)
                }
            }
            Connections {
                target: field.field
                function onActiveFocusChanged() {
                    if (!field.field.activeFocus)
                        Qt.callLater(() => {
                            if (field.field && !field.field.activeFocus)
                                cell.table.leaveCell(cell.row, cell.column)
                        })
                }
            }
            KeyInterceptor {
                target: field.field
                handler: (key, modifiers, autoRepeat) => {
                    if (key === Qt.Key_Tab && !(modifiers & Qt.ShiftModifier)) {
                        cell.table.focusNext(cell.row, cell.column)
                        return true
                    }
                    if (key === Qt.Key_Backtab || (key === Qt.Key_Tab && (modifiers & Qt.ShiftModifier))) {
                        cell.table.focusPrevious(cell.row, cell.column)
                        return true
                    }
                    return false
                }
            }
        }
    }
}
