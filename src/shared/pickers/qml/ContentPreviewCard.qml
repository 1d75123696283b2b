import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Pickers

// A page tile: the body cut to the lines that fit above the footer, then the footer.
ContentTileSurface {
    id: root

    property string title
    property string iconName
    property string body
    property var iconColor: undefined
    property bool centered: false
    readonly property bool hasBody: root.body.length > 0
    readonly property var fit: Pickers.fitPreviewBody(root.body, Theme.text.bodyMedium.family,
                                                      Theme.text.bodyMedium.size, Theme.text.bodyMedium.weight,
                                                      Theme.text.bodyMedium.height, bodyArea.width - 32,
                                                      bodyArea.height - 16)

    tappable: true
    tileColor: root.centered ? Theme.colors.previewSurface : undefined

    Item {
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        Item {
            id: bodyArea
            objectName: "bodyArea"
            visible: root.hasBody
            width: parent.width
            height: root.hasBody ? parent.height - footer.height : 0
            StyledText {
                objectName: "bodyText"
                x: 16
                width: parent.width - 32
                y: root.fit.overflows ? (parent.height - height) / 2 : 8
                style: Theme.text.bodyMedium
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                maximumLineCount: root.fit.maxLines
                text: root.body
            }
        }
        ContentTileFooter {
            id: footer
            width: parent.width
            y: root.hasBody ? parent.height - height
                            : (root.centered ? (parent.height - height) / 2 : parent.height - height)
            iconName: root.iconName
            bottomRadius: Math.max(0, root.radius - root.borderWidth)
            iconColor: root.iconColor === undefined ? Theme.colors.info : root.iconColor
            title: root.title
        }
    }
}
