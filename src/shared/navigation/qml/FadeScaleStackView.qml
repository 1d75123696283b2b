import QtQuick
import QtQuick.Controls as QQC

// A page stack whose pages come in fading quickly while growing from 88% with a slight overshoot (380 ms)
// and leave shrinking back and fading out at the end (280 ms). The back swipe is not offered on desktop
// builds: pages leave through pop() only.
QQC.StackView {
    id: stack

    readonly property bool backSwipeEnabled: false

    pushEnter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 114; easing.type: Easing.OutQuad }
            NumberAnimation { property: "scale"; from: 0.88; to: 1; duration: 380; easing.type: Easing.OutBack }
        }
    }
    pushExit: Transition {
        PauseAnimation { duration: 380 }
    }
    popEnter: Transition {
        PauseAnimation { duration: 280 }
    }
    popExit: Transition {
        ParallelAnimation {
            NumberAnimation { property: "scale"; from: 1; to: 0.88; duration: 280; easing.type: Easing.InBack }
            SequentialAnimation {
                PauseAnimation { duration: 196 }
                NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 84; easing.type: Easing.InQuad }
            }
        }
    }
    replaceEnter: stack.pushEnter
    replaceExit: stack.popExit
}
