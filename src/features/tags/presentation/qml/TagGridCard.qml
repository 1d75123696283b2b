import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Pickers
import Quelta.Tags

// One tag tile: the items that carry the tag (as many rows as fit above the footer), and the footer with
// the tag's icon, name and, when something carries it, the count pill.
ContentTileSurface {
    id: root

    property TagsScreen screen: null
    property string name
    property string iconName: "sell"
    property var tagColor: undefined
    property int activityCount: 0
    property int pageCount: 0
    property bool hasLinks: false
    property var preview: []
    readonly property bool wide: !ViewUtils.isCompact(root.Window.window ? root.Window.window.width : 1024)
    readonly property color shownColor: root.tagColor !== undefined && root.tagColor.valid
                                        ? root.tagColor : Theme.colors.tagAccent
    readonly property color activityAccent: Theme.colors.taskAccent
    readonly property color pageAccent: Theme.colors.info
    readonly property real previewIcon: root.wide ? 16 : 18

    objectName: "tagGridCard"

    Item {
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0

        FontMetrics {
            id: lineMetrics
            font.family: Theme.text.bodySmall.family
            font.pixelSize: Theme.text.bodySmall.size
            font.weight: Theme.text.bodySmall.weight
        }

        Column {
            id: peek
            objectName: "previewPeek"
            readonly property real rowHeight: Math.max(root.previewIcon, lineMetrics.height) + 6
            readonly property int rows: root.hasLinks && root.screen
                                        ? root.screen.previewRows(footer.y - 16, root.previewIcon, lineMetrics.height,
                                                                  root.preview.length)
                                        : 0
            x: 16
            y: 8
            width: parent.width - 32
            Repeater {
                model: root.preview.slice(0, peek.rows)
                Item {
                    required property var modelData
                    objectName: "previewRow"
                    width: peek.width
                    height: peek.rowHeight
                    Icon {
                        id: rowIcon
                        anchors.verticalCenter: parent.verticalCenter
                        anchors.verticalCenterOffset: -3
                        name: parent.modelData.iconName
                        size: root.previewIcon
                        fill: 1
                        color: parent.modelData.activity ? root.activityAccent : root.pageAccent
                    }
                    StyledText {
                        anchors.left: rowIcon.right
                        anchors.leftMargin: 8
                        anchors.right: parent.right
                        anchors.verticalCenter: rowIcon.verticalCenter
                        style: Theme.text.bodySmall
                        lineHeight: 1
                        color: Theme.colors.textSecondary
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        text: parent.modelData.title
                    }
                }
            }
        }

        ContentTileFooter {
            id: footer
            width: parent.width
            anchors.bottom: parent.bottom
            iconName: root.iconName
            iconColor: root.shownColor
            fill: 1
            title: root.name

            Item {
                visible: root.hasLinks
                width: parent ? parent.width : 0
                height: root.hasLinks ? pill.height * pill.scale : 0
                TagCountPill {
                    id: pill
                    anchors.centerIn: parent
                    activityCount: root.activityCount
                    pageCount: root.pageCount
                    wide: root.wide
                    activityColor: root.activityAccent
                    pageColor: root.pageAccent
                    // Scaled down to fit a narrow tile.
                    scale: Math.min(1, parent.width / Math.max(1, implicitWidth))
                }
            }
        }
    }
}
