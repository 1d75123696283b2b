import QtQuick
import Quelta.Theme
import Quelta.Shared

// A circular progress indicator that turns while something loads.
ProgressRing {
    id: ring

    width: 36
    height: 36
    value: 0.25
    strokeWidth: 3
    color: Theme.scheme.primary
    trackColor: "transparent"

    RotationAnimator on rotation {
        from: 0
        to: 360
        duration: 900
        loops: Animation.Infinite
        running: ring.visible
    }
}
