import QtQuick
import QtQuick.Controls
import Quelta.Theme

ApplicationWindow {
    id: window

    width: 1280
    height: 800
    minimumWidth: 360
    minimumHeight: 480
    visible: true
    title: "Quelta"
    color: Theme.colors.background
    font.family: Theme.fontFamily
}
