import QtQuick
import Quelta.ActivityDetail

// "Repeat" N "times": the count of an end after N times.
IntervalRow {
    id: root

    objectName: "endCountRow"
    label: Qt.uiLanguage.startsWith("ru") ? "Повторить" : "Repeat"
    unitLabel: Qt.uiLanguage.startsWith("ru") ? "раз" : "times"
    fieldWidth: root.wide ? 32 : 40
}
