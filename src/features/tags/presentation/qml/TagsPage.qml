import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Navigation
import Quelta.Pickers
import Quelta.Tags

// The tags destination: every tag of the workspace as a square tile after the add tile. A long press lifts
// a tile to drop it on another; a tap opens the tag. With no tags a compact window shows the empty state.
Rectangle {
    id: root

    property TagsScreen screen: null
    // Shown in the compact header only.
    property var openSettings: null
    property var syncCoordinator: null
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property bool compact: ViewUtils.isCompact(root.Window.window ? root.Window.window.width : root.width)
    readonly property real sidePadding: root.compact ? 20 : 45
    readonly property var geometry: root.screen ? root.screen.gridGeometry(Math.max(0, root.width - 2 * root.sidePadding))
                                                : ({ columns: 1, tile: 0 })
    readonly property int tagCount: root.screen ? root.screen.tagCount : 0

    signal tagOpened(string tagId)

    function createTag() {
        TagRoutes.showTagEditor(root, root.screen, "", null)
    }

    color: Theme.colors.background

    SyncSpinner {
        objectName: "tagsLoading"
        anchors.centerIn: parent
        width: 32
        height: 32
        visible: !!root.screen && root.screen.loading
        presence: 1
        spinning: visible
    }

    Flickable {
        id: flick
        objectName: "tagsFlickable"
        anchors.fill: parent
        visible: !root.screen || !root.screen.loading
        contentWidth: width
        contentHeight: column.height
        boundsBehavior: root.compact ? Flickable.DragAndOvershootBounds : Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            width: flick.width

            // Header: compact title with the settings button, or the desktop title.
            Item {
                objectName: "tagsHeader"
                width: parent.width
                height: root.compact ? Math.max(38, compactTitle.implicitHeight) + 16 : desktopTitle.implicitHeight + 52
                StyledText {
                    id: desktopTitle
                    visible: !root.compact
                    x: 45
                    y: 40
                    style: Theme.theme.pageTitle(false)
                    color: Theme.colors.textPrimary
                    text: root.russian ? "Теги" : "Tags"
                }
                StyledText {
                    id: compactTitle
                    visible: root.compact
                    x: 20
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 40 - (avatar.visible ? 46 : 0)
                    style: Theme.theme.pageTitle(true)
                    color: Theme.colors.textPrimary
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 12
                    text: root.russian ? "Теги" : "Tags"
                }
                SettingsAvatarButton {
                    id: avatar
                    visible: root.compact && !!root.openSettings
                    anchors.right: parent.right
                    anchors.rightMargin: 20
                    anchors.verticalCenter: parent.verticalCenter
                    tapAction: () => { if (root.openSettings) root.openSettings() }
                }
            }

            Item {
                id: grid
                objectName: "tagsGrid"
                visible: !(root.compact && root.tagCount === 0)
                width: parent.width
                readonly property int columns: root.geometry.columns
                readonly property real tile: root.geometry.tile
                readonly property int rows: Math.ceil((root.tagCount + 1) / columns)
                height: visible ? 20 + rows * tile + Math.max(0, rows - 1) * 12 + 110 : 0

                function cellX(index) { return root.sidePadding + (index % grid.columns) * (grid.tile + 12) }
                function cellY(index) { return 20 + Math.floor(index / grid.columns) * (grid.tile + 12) }

                Timer {
                    id: settle
                    interval: 250
                }

                AddContentCard {
                    objectName: "addTagTile"
                    x: grid.cellX(0)
                    y: grid.cellY(0)
                    width: grid.tile
                    height: grid.tile
                    onTapped: root.createTag()
                }

                // A cheap slot per tag holds the tile's cell; the tile itself is built only while its row is
                // within a screen of the visible part, so a long tag list costs only what is on screen.
                Repeater {
                    model: root.screen ? root.screen.grid : null
                    Item {
                        id: cell
                        required property int index
                        required property string tagId
                        required property string name
                        required property string iconName
                        required property var tagColor
                        required property int activityCount
                        required property int pageCount
                        required property bool hasLinks
                        required property var preview
                        objectName: "tagTile_" + cell.tagId
                        x: grid.cellX(cell.index + 1)
                        y: grid.cellY(cell.index + 1)
                        width: grid.tile
                        height: grid.tile
                        property bool lifted: false
                        readonly property real contentTop: grid.y + cell.y
                        readonly property bool nearView: cell.contentTop + cell.height >= flick.contentY - flick.height
                                                         && cell.contentTop <= flick.contentY + 2 * flick.height
                        // Tiles glide to their new cells after a drop, and only then.
                        Behavior on x { enabled: settle.running; NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }
                        Behavior on y { enabled: settle.running; NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }

                        Loader {
                            objectName: "tagTileLoader"
                            anchors.fill: parent
                            // A lifted tile stays built while the grid scrolls under it. The card reports its
                            // lift through the cell: reading the Loader's own item here would loop.
                            active: cell.nearView || cell.lifted
                            sourceComponent: ReorderableGridCard {
                                cardId: cell.tagId
                                onDraggingChanged: cell.lifted = dragging
                                accentColor: Theme.colors.tagAccent
                                onReordered: (draggedId, targetId) => {
                                    settle.restart()
                                    root.screen.reorder(draggedId, targetId)
                                }
                                onTapped: root.tagOpened(cell.tagId)

                                TagGridCard {
                                    anchors.fill: parent
                                    screen: root.screen
                                    name: cell.name
                                    iconName: cell.iconName
                                    tagColor: cell.tagColor
                                    activityCount: cell.activityCount
                                    pageCount: cell.pageCount
                                    hasLinks: cell.hasLinks
                                    preview: cell.preview
                                }
                            }
                        }
                    }
                }
            }

            Item {
                objectName: "tagsEmptyState"
                visible: root.compact && root.tagCount === 0
                width: parent.width
                height: visible ? Math.max(empty.implicitHeight + 40, flick.height - y) : 0
                EmptyState {
                    id: empty
                    anchors.centerIn: parent
                    iconName: "sell"
                    fill: 1
                    title: root.russian ? "Нет тегов" : "No tags"
                    message: root.russian ? "Создайте первый тег для категоризации\nактивностей и записей"
                                          : "Create your first tag to categorize\nactivities and entries"
                    label: root.russian ? "Создать тег" : "Create tag"
                    color: Theme.colors.accent
                    pressAction: () => root.createTag()
                }
            }
        }
    }

    PullToSync {
        visible: root.compact && !!root.syncCoordinator
        flickable: flick
        coordinator: root.syncCoordinator
        color: Theme.colors.accent
    }
}
