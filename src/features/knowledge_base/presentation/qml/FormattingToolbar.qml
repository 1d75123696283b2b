import QtQuick
import QtQuick.Window
import Quelta.Theme
import Quelta.Shared
import Quelta.KnowledgeEditor

// The floating toolbar of a live block with a selection: bold, italic, strikethrough, underline, code
// and link, each lit while its mark covers the whole selection. It stands 46 px above the block and is
// drawn alike in every theme.
Item {
    id: root

    property BlockTextEditingController controller: null
    property Item page: null
    property var marks: ({})
    readonly property bool hasSelection: root.range.length === 2
    property var range: []

    function refresh() {
        root.range = BlockFormatting.selection(root.controller)
        root.marks = BlockFormatting.state(root.controller)
    }
    function editLink() {
        const range = BlockFormatting.selection(root.controller)
        if (range.length !== 2)
            return
        const controller = root.controller
        const host = root.page && root.page.Window.window ? root.page.Window.window.contentItem : root.page
        const dialog = linkDialog.createObject(host, {
            initialText: BlockFormatting.linkTarget(controller, range[0], range[1]),
            answerAction: (answer, answered) => BlockFormatting.applyLink(controller, range[0], range[1], answer, answered)
        })
        dialog.open()
    }

    onControllerChanged: root.refresh()

    Component {
        id: linkDialog
        LinkDialog {}
    }
    visible: root.controller !== null && root.hasSelection
    width: plate.width
    height: plate.height
    z: 11

    BoxShadow {
        anchors.fill: plate
        radius: 12
        color: Qt.rgba(0, 0, 0, 0x61 / 255)
        blur: 12
        offsetY: 4
    }
    Rectangle {
        id: plate
        objectName: "formattingToolbar"
        width: buttons.width + 8
        height: 40
        radius: 12
        color: "#2A2A2A"
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0x1F / 255)

        Row {
            id: buttons
            anchors.centerIn: parent
            Repeater {
                model: [
                    { icon: "format_bold", key: "bold", type: 0 },
                    { icon: "format_italic", key: "italic", type: 1 },
                    { icon: "format_strikethrough", key: "strikethrough", type: 2 },
                    { icon: "format_underlined", key: "underline", type: 3 },
                    { icon: "code", key: "code", type: 4 },
                    { icon: "link", key: "link", type: 5 }
                ]
                delegate: Rectangle {
                    id: button
                    required property var modelData
                    readonly property bool active: !!root.marks[button.modelData.key]
                    objectName: "format_" + button.modelData.key
                    width: 32
                    height: 32
                    radius: 8
                    color: button.active ? Qt.rgba(1, 1, 1, 0x3D / 255) : "transparent"
                    Icon {
                        anchors.centerIn: parent
                        name: button.modelData.icon
                        size: 18
                        color: button.active ? "white" : Qt.rgba(1, 1, 1, 0xB3 / 255)
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: {
                            if (button.modelData.type === 5)
                                root.editLink()
                            else
                                BlockFormatting.toggleMark(root.controller, button.modelData.type)
                        }
                    }
                }
            }
        }
    }
}
