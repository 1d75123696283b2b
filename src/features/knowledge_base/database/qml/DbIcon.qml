import QtQuick
import Quelta.Theme
import Quelta.Shared

// An icon by the names the database controls use: "x_outlined" is icon x in the outlined font.
Icon {
    id: root

    readonly property bool outlined: root.name.endsWith("_outlined")
    readonly property string baseName: root.outlined ? root.name.slice(0, -"_outlined".length) : root.name

    iconStyle: root.outlined ? Icons.Outlined : Icons.Regular
    text: Icons.glyph(root.baseName, root.iconStyle)
    font.family: Icons.family(root.iconStyle)
}
