import QtQuick

// Stands on screen from the first moment of the start until the app's window has drawn: the logo in the
// background this device's theme showed last. It imports nothing of the app, so it is quick to make.
Window {
    id: root

    required property color background

    objectName: "startWindow"
    title: "Quelta"
    width: 320
    height: 320
    x: Screen.virtualX + (Screen.width - width) / 2
    y: Screen.virtualY + (Screen.height - height) / 2
    flags: Qt.SplashScreen | Qt.FramelessWindowHint
    color: root.background

    // Placed by the window's own size: the content item takes that size only once the window has been
    // laid out, after its first frame may already have been asked for.
    Rectangle {
        // A hairline keeps the square apart from a desktop of the same colour.
        width: root.width
        height: root.height
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(0.5, 0.5, 0.5, 0.25)
    }

    Image {
        objectName: "startLogo"
        x: (root.width - width) / 2
        y: (root.height - height) / 2
        width: 160
        height: 160
        source: "qrc:/qt/qml/Quelta/Shell/logo/quelta_logo.png"
        sourceSize: Qt.size(320, 320)
        smooth: true
        // Shown once per process: a cached copy would only outlive the window.
        cache: false
    }
}
