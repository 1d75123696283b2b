import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.TextInput
import Quelta.ActivityDetail

// Which sections of the form show, in which order and arrangement: one column of titled groups below
// 1024 px of window width, two panes (the text and links at the left, the properties in a 332 px
// sidebar) from there. The layout is chosen again whenever the window crosses that width.
Item {
    id: root

    property ActivityDetailFormModel form: null
    property TextEditingController titleController: null
    property TextEditingController descriptionController: null
    property bool editing: false
    property string timeFormat: ""
    // The host's linked activity rows in both orders, and the tag and page records in their holders' order.
    property var desktopActivityRows: []
    property var mobileActivityRows: []
    property var tags: []
    property var pages: []
    // { addTag(context), openTag(tag), removeTag(id), addPage(context), openPage(page), removePage(id),
    //   addActivityLink(context), removeRelated(id), removeChild(id), clearParent(), toggleComplete(id),
    //   deleteActivity(), saveAsTemplate() }
    property var actions: ({})
    readonly property bool wide: root.Window.window ? ViewUtils.isDesktopOverlay(root.Window.window.width) : false
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property Item titleField: layout.item ? layout.item.titleField : null
    readonly property bool hasStartTime: root.form ? root.form.dueTime !== undefined : false
    readonly property bool periodic: root.form ? root.form.periodicity !== 0 : false

    function act(name, argument) {
        const action = root.actions[name]
        if (action)
            action(argument)
    }

    objectName: "formContent"
    implicitHeight: layout.item ? layout.item.implicitHeight : 0

    Loader {
        id: layout
        width: root.width
        height: root.wide ? root.height : (item ? item.implicitHeight : 0)
        sourceComponent: root.wide ? wideLayout : narrowLayout
    }

    Component {
        id: narrowLayout

        Column {
            readonly property Item titleField: title
            objectName: "narrowLayout"
            width: layout.width
            spacing: ActivityDetailFields.sectionSpacing(false)

            ActivityDetailFormGroup {
                objectName: "groupMain"
                width: parent.width
                title: root.russian ? "Основное" : "Main"
                Column {
                    padding: 16
                    spacing: 12
                    ActivityTitleField {
                        id: title
                        width: parent.width - 32
                        controller: root.titleController
                    }
                    ActivityDescriptionField {
                        width: parent.width - 32
                        controller: root.descriptionController
                    }
                }
            }
            ActivityDetailDateSection {
                width: parent.width
                form: root.form
                timeFormat: root.timeFormat
            }
            ActivityDetailFormGroup {
                objectName: "groupDetails"
                width: parent.width
                title: root.russian ? "Детали" : "Details"
                ActivityStatusField { form: root.form }
                ActivityTypeField { form: root.form }
                ActivityPriorityField { form: root.form }
            }
            MobileLinksSection {
                width: parent.width
                activityRows: root.mobileActivityRows
                tags: root.tags
                pages: root.pages
                addTagAction: context => root.act("addTag", context)
                removeTagAction: id => root.act("removeTag", id)
                addPageAction: context => root.act("addPage", context)
                openPageAction: page => root.act("openPage", page)
                removePageAction: id => root.act("removePage", id)
                addActivityLinkAction: context => root.act("addActivityLink", context)
                removeRelatedAction: id => root.act("removeRelated", id)
                removeChildAction: id => root.act("removeChild", id)
                clearParentAction: () => root.act("clearParent")
            }
            ActivityDetailFormGroup {
                objectName: "groupAppearance"
                width: parent.width
                title: root.russian ? "Оформление" : "Appearance"
                ActivityIconField { form: root.form }
            }
            ActivityDetailDisplaySection {
                width: parent.width
                form: root.form
            }
            ActivityDetailFormGroup {
                objectName: "groupRecurrence"
                width: parent.width
                title: root.russian ? "Повторение" : "Recurrence"
                ActivityPeriodicityField { form: root.form }
                Loader {
                    objectName: "recurrenceSlot"
                    active: root.periodic
                    visible: active
                    height: item ? item.implicitHeight + 24 : 0
                    sourceComponent: Item {
                        implicitHeight: section.implicitHeight
                        ActivityDetailRecurrenceSection {
                            id: section
                            x: 16
                            y: 12
                            width: parent.width - 32
                            form: root.form
                        }
                    }
                }
            }
            ActivityDetailFormGroup {
                objectName: "groupNotification"
                visible: root.hasStartTime
                width: parent.width
                title: root.russian ? "Уведомление" : "Notification"
                ActivityNotificationField { form: root.form }
            }
            ActivityDetailFormGroup {
                objectName: "groupTemplates"
                width: parent.width
                title: root.russian ? "Шаблоны" : "Templates"
                ActivityDetailSaveTemplateButton { action: () => root.act("saveAsTemplate") }
            }
            ActivityDetailFormGroup {
                objectName: "groupDanger"
                visible: root.editing
                width: parent.width
                title: root.russian ? "Опасная зона" : "Danger zone"
                ActivityDetailDeleteButton { action: () => root.act("deleteActivity") }
            }
        }
    }

    Component {
        id: wideLayout

        Item {
            readonly property Item titleField: title
            objectName: "wideLayout"
            width: layout.width
            height: layout.height

            Flickable {
                id: leftPane
                objectName: "leftPane"
                y: 52
                width: parent.width - sidebar.width
                height: parent.height - 52
                contentHeight: leftColumn.height + 8 + 40
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                Column {
                    id: leftColumn
                    x: 40
                    y: 8
                    width: leftPane.width - 40 - 32
                    Row {
                        width: parent.width
                        spacing: 8
                        ActivityIconGlyph { id: glyph; form: root.form }
                        ActivityTitleField {
                            id: title
                            width: parent.width - glyph.width - 8
                            anchors.verticalCenter: parent.verticalCenter
                            controller: root.titleController
                        }
                    }
                    Item { width: 1; height: 8 }
                    ActivityDescriptionField {
                        width: parent.width
                        controller: root.descriptionController
                    }
                    Item { width: 1; height: ActivityDetailFields.sectionSpacing(true) }
                    DesktopLinksSection {
                        width: parent.width
                        activityRows: root.desktopActivityRows
                        tags: root.tags
                        pages: root.pages
                        addTagAction: context => root.act("addTag", context)
                        openTagAction: tag => root.act("openTag", tag)
                        removeTagAction: id => root.act("removeTag", id)
                        addPageAction: context => root.act("addPage", context)
                        openPageAction: page => root.act("openPage", page)
                        removePageAction: id => root.act("removePage", id)
                        addActivityLinkAction: context => root.act("addActivityLink", context)
                        removeRelatedAction: id => root.act("removeRelated", id)
                        removeChildAction: id => root.act("removeChild", id)
                        clearParentAction: () => root.act("clearParent")
                        toggleCompleteAction: id => root.act("toggleComplete", id)
                    }
                }
            }
            Item {
                id: sidebar
                objectName: "rightPane"
                // Inside a desktop page panel the pane's outer corners follow the panel's rounded ones.
                readonly property real cornerRadius: {
                    for (let at = sidebar.parent; at; at = at.parent) {
                        if (at.desktopPageScrollbarMargin !== undefined)
                            return at.desktopPageScrollbarMargin
                    }
                    return 0
                }
                anchors.right: parent.right
                width: 332
                height: parent.height
                Rectangle {
                    anchors.fill: parent
                    radius: sidebar.cornerRadius
                    color: Theme.colors.backgroundDeep
                }
                Rectangle {
                    width: sidebar.cornerRadius
                    height: parent.height
                    color: Theme.colors.backgroundDeep
                }
                Rectangle {
                    width: 1
                    height: parent.height
                    color: Theme.faded(Theme.colors.border, Theme.Half)
                }
                // Like the left pane, the pane scrolls below the header's band: the header draws no
                // background of its own, so what scrolled under it would show through its buttons.
                Flickable {
                    id: rightPane
                    objectName: "rightPaneScroller"
                    y: 52
                    width: parent.width
                    height: parent.height - 52
                    contentHeight: rightColumn.height + 8 + 24
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true
                    Column {
                        id: rightColumn
                        x: 20
                        y: 8
                        width: rightPane.width - 40
                        spacing: ActivityDetailFields.sectionSpacing(true)
                        ActivityDetailFormGroup {
                            objectName: "groupDetails"
                            width: parent.width
                            title: root.russian ? "Детали" : "Details"
                            ActivityStatusField { form: root.form }
                            ActivityTypeField { form: root.form }
                            ActivityPriorityField { form: root.form }
                        }
                        ActivityDetailDateSection {
                            width: parent.width
                            form: root.form
                            timeFormat: root.timeFormat
                        }
                        ActivityDetailFormGroup {
                            objectName: "groupRecurrence"
                            width: parent.width
                            title: root.russian ? "Повторение" : "Recurrence"
                            ActivityPeriodicityField { form: root.form }
                            Loader {
                                objectName: "recurrenceSlot"
                                active: root.periodic
                                visible: active
                                height: item ? item.implicitHeight : 0
                                sourceComponent: ActivityDetailRecurrenceSection { form: root.form }
                            }
                        }
                        ActivityDetailFormGroup {
                            objectName: "groupNotification"
                            visible: root.hasStartTime
                            width: parent.width
                            title: root.russian ? "Уведомление" : "Notification"
                            ActivityNotificationField { form: root.form }
                        }
                        ActivityDetailDisplaySection {
                            width: parent.width
                            form: root.form
                        }
                    }
                }
            }
        }
    }
}
