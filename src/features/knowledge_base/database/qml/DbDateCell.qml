import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Database

// A start, and with `includeEnd` an end, each picked with the date (and time) pickers; the close icon
// removes the value. A picker that closes after the cell went away writes nothing.
Item {
    id: root

    property dbCellValue value
    property bool includeTime: false
    property bool includeEnd: false
    property bool russian: Qt.uiLanguage.startsWith("ru")
    // The user's time format ("system", "h24", "h12"; empty while the settings are not loaded).
    property string timeFormat: ""
    readonly property var start: DbRules.dateStart(root.value)
    readonly property var end: DbRules.dateEnd(root.value)
    readonly property bool hasStart: root.start !== undefined
    readonly property bool showsEnd: root.includeEnd && root.hasStart
    signal changed(dbCellValue value)

    implicitHeight: 24
    implicitWidth: 200

    function label(moment) {
        return DbRules.dateLabel(moment, root.includeTime, root.russian, root.timeFormat)
    }

    // Picks a moment and hands it to `done`; nothing when dismissed.
    function pickMoment(initial, notBefore, done) {
        const alive = { cell: root }
        DbDialogs.showDatePicker(root, DbRules.initialDay(initial, notBefore), DbRules.firstDay(notBefore),
                                 DbRules.lastDay(), day => {
            if (day === undefined || !alive.cell)
                return
            if (!root.includeTime) {
                done(DbRules.composePick(day, false, -1, 0, initial))
                return
            }
            const t = DbRules.initialTime(initial)
            DbDialogs.showTimePicker(root, t.hour, t.minute, time => {
                if (!alive.cell)
                    return
                done(time === undefined ? DbRules.composePick(day, true, -1, 0, initial)
                                        : DbRules.composePick(day, true, time.hour, time.minute, initial))
            })
        })
    }

    function pickStart() {
        const current = root.value
        root.pickMoment(root.start, undefined, picked => root.changed(DbRules.afterStartPicked(current, picked)))
    }

    function pickEnd() {
        if (!root.hasStart)
            return
        const start = root.start
        root.pickMoment(DbRules.endInitial(start, root.end), start,
                        picked => root.changed(DbRules.afterEndPicked(start, picked, root.includeTime)))
    }

    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        width: root.width - (clear.visible ? 18 : 0)
        DbText {
            id: startLabel
            objectName: "startLabel"
            width: root.showsEnd ? Math.min(implicitWidth, row.width / 2) : row.width
            style: Theme.text.bodyMedium
            color: Theme.colors.textPrimary
            text: root.hasStart ? root.label(root.start) : ""
            elide: Text.ElideRight
            maximumLineCount: 1
            height: 22
            verticalAlignment: Text.AlignVCenter
            MouseArea { anchors.fill: parent; onClicked: root.pickStart() }
        }
        DbIcon {
            visible: root.showsEnd
            anchors.verticalCenter: parent.verticalCenter
            name: "arrow_right_alt"
            size: 14
            color: Theme.colors.textTertiary
            width: 22
        }
        DbText {
            objectName: "endLabel"
            visible: root.showsEnd
            width: row.width - startLabel.width - 22
            style: Theme.text.bodyMedium
            color: root.end !== undefined ? Theme.colors.textPrimary : Theme.colors.textTertiary
            text: root.end !== undefined ? root.label(root.end) : "—"
            elide: Text.ElideRight
            maximumLineCount: 1
            height: 22
            verticalAlignment: Text.AlignVCenter
            MouseArea { anchors.fill: parent; onClicked: root.pickEnd() }
        }
    }
    DbIcon {
        id: clear
        objectName: "clearDate"
        visible: root.hasStart
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        name: "close"
        size: 14
        color: Theme.colors.textTertiary
        MouseArea { anchors.fill: parent; onClicked: root.changed(DbRules.nullValue()) }
    }
}
