import QtQuick
import Quelta.Database

// An option colour at full opacity, as a 14 px dot.
Rectangle {
    property int colorIndex: 0
    implicitWidth: 14
    implicitHeight: 14
    radius: width / 2
    color: DbRules.optionColor(colorIndex)
}
