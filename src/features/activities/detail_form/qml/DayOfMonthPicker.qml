import QtQuick
import Quelta.ActivityDetail

// The days of the month, 1 to 31.
CircleDayPicker {
    objectName: "dayOfMonthPicker"
    count: 31
}
