import QtQuick
import Quelta.Theme

// One glyph of the bundled icon fonts, by icon name.
Text {
    id: root

    property string name
    property int iconStyle: Icons.Regular
    property real size: 24
    // 0..1 for icons that can be drawn outlined or filled; below a half draws the outlined glyph. The
    // filled glyphs come from the filled font, which lacks some icons: those stay outlined rather than
    // drawing nothing.
    property var fill: undefined

    // A name may carry its font style as a suffix ("chevron_left_rounded").
    readonly property var styled: Icons.styledName(root.name, root.iconStyle)
    readonly property string glyphName: root.styled.name
    readonly property int wantedStyle: root.fill === undefined ? root.styled.style
                                       : (root.fill >= 0.5 ? Icons.Regular : Icons.Symbols)
    readonly property int drawnStyle: Icons.glyph(root.glyphName, root.wantedStyle).length > 0
                                      || Icons.glyph(root.glyphName, Icons.Symbols).length === 0
                                      ? root.wantedStyle : Icons.Symbols

    text: Icons.glyph(root.glyphName, root.drawnStyle)
    font.family: Icons.family(root.drawnStyle)
    font.pixelSize: root.size
    width: root.size
    height: root.size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    renderType: Text.QtRendering
    Accessible.role: Accessible.Graphic
    Accessible.name: root.name
}
