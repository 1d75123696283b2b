import QtQuick
import QtTest
import Quelta.App
import Quelta.Theme

// The second device of the journey of two devices: the same app in a process, a home and a window of its
// own, doing what that journey asks of it step by step, with the mouse and the keyboard alone.
JourneyCase {
    id: journey
    name: "SecondDevice"

    function test_device() {
        if (!deviceLink.active)
            skip("started by the journey of two devices as its second device")
        serveSteps()
    }
}
