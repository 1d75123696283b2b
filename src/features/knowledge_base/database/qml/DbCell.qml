import QtQuick
import Quelta.Database

// The typed value cell of a property: picks the cell by the column's type. `changed(value)` reports text,
// number, date and checkbox values; `optionChanged(column, value)` select and multi-select ones.
Loader {
    id: root

    property dbColumn column
    property dbCellValue value
    property bool expand: false
    // The user's time format for date cells ("system", "h24", "h12"; empty while the settings are not loaded).
    property string timeFormat: ""
    signal changed(dbCellValue value)
    signal optionChanged(dbColumn column, dbCellValue value)

    sourceComponent: [textCell, numberCell, selectCell, multiCell, dateCell, checkCell][root.column.type]

    Component {
        id: textCell
        DbTextCell { value: root.value; expand: root.expand; onChanged: v => root.changed(v) }
    }
    Component {
        id: numberCell
        DbNumberCell { value: root.value; expand: root.expand; onChanged: v => root.changed(v) }
    }
    Component {
        id: selectCell
        DbSelectCell { column: root.column; value: root.value; onOptionChanged: (c, v) => root.optionChanged(c, v) }
    }
    Component {
        id: multiCell
        DbMultiSelectCell {
            column: root.column; value: root.value; onOptionChanged: (c, v) => root.optionChanged(c, v)
        }
    }
    Component {
        id: dateCell
        DbDateCell {
            value: root.value; includeTime: root.column.includeTime; includeEnd: root.column.includeEnd
            timeFormat: root.timeFormat
            onChanged: v => root.changed(v)
        }
    }
    Component {
        id: checkCell
        DbCheckboxCell { value: root.value; onChanged: v => root.changed(v) }
    }
}
