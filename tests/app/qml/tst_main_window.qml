import QtQuick
import QtTest

TestCase {
    id: testCase
    name: "MainWindow"

    function test_mainWindowOpens() {
        const component = Qt.createComponent("qrc:/qt/qml/Quelta/App/qml/Main.qml")
        verify(component.status === Component.Ready, component.errorString())
        const window = component.createObject(null)
        verify(window !== null)
        compare(window.title, "Quelta")
        tryVerify(() => window.visible && window.width > 0)
        window.destroy()
    }

    function test_interIsTheApplicationFont() {
        compare(loadedFontFamily, "Inter")
        compare(Qt.application.font.family, "Inter")
    }
}
