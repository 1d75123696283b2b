import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.ActivityDetail

// An icon named with its style suffix ("event_rounded", "flag_outlined"), drawn from the matching font.
Icon {
    id: root

    property string iconName
    readonly property var glyphSpec: ActivityDetailFields.iconGlyph(root.iconName)

    name: root.glyphSpec.name
    iconStyle: root.glyphSpec.style
}
