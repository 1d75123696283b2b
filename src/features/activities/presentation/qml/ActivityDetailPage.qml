import QtQuick
import QtQuick.Controls as QQC
import Quelta.Theme
import Quelta.Activities

// The detail form as a full page, with automatic saving off. Closing it pops it off its stack; the
// opener's callback runs once, when the page leaves. The form brings its own header and back button.
Rectangle {
    id: page

    property activityValue activity
    // Opened by path: the activity with this id, found in the feed once it is loaded.
    property string activityId: ""
    property var initialType: undefined
    property var initialDueDate: null
    property activityValue seed
    property var day: null
    property var feed: null
    property var closedHandler: null
    property var result: undefined
    property bool reported: false
    property var tags: []
    property var knowledgePages: []
    property var templates: null
    property string timeFormat: ""
    // Open a tag's or a knowledge page's own page: (id) → nothing.
    property var openTag: null
    property var openPage: null

    function close(value) {
        page.result = value
        const stack = page.QQC.StackView.view
        if (stack && stack.popPage && stack.isTabNavigator)
            stack.popPage(false)
        else if (stack && stack.currentItem === page)
            stack.pop()
        else
            page.report()
    }

    function report() {
        if (page.reported)
            return
        page.reported = true
        if (page.closedHandler)
            page.closedHandler(page.result)
    }

    objectName: "activityDetailPage"
    Component.onCompleted: {
        if (page.activityId !== "")
            page.activity = Qt.binding(() => page.feed ? page.feed.snapshot.find(page.activityId) : page.seed)
    }
    color: Theme.colors.background
    QQC.StackView.onRemoved: page.report()
    Component.onDestruction: page.report()

    Loader {
        id: bodyLoader
        anchors.fill: parent
        sourceComponent: formHost
        onLoaded: {
            item.activity = Qt.binding(() => page.activity)
            item.initialType = page.initialType
            item.initialDueDate = page.initialDueDate
            item.seed = page.seed
            item.day = page.day
            item.feed = Qt.binding(() => page.feed)
            item.autoSave = false
            item.closeAction = page.close
            item.waitForActivity = page.activityId !== ""
            item.tags = Qt.binding(() => page.tags)
            item.knowledgePages = Qt.binding(() => page.knowledgePages)
            item.templates = Qt.binding(() => page.templates)
            item.timeFormat = Qt.binding(() => page.timeFormat)
            // Over the form in the same stack, so back comes to the form again.
            item.openTagAction = tag => { if (page.openTag) page.openTag(tag.id) }
            item.openPageAction = record => { if (page.openPage) page.openPage(record.id) }
        }
    }
    // The system's back and the page's own pops leave without saving; the tab's title goes back.
    QQC.StackView.onDeactivating: if (bodyLoader.item && bodyLoader.item.routeLeaving) bodyLoader.item.routeLeaving()

    Component { id: formHost; ActivityDetailFormHost {} }
}
