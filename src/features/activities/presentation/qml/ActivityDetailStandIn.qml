import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Activities

// Holds the detail form's place: it names the activity (or the new one's due date) and the day.
Rectangle {
    id: body

    property activityValue activity
    property var initialType: undefined
    property var initialDueDate: null
    property activityValue seed
    property var day: null
    property var feed: null
    property bool autoSave: false
    // Called to close the form.
    property var closeAction: null

    readonly property bool russian: Qt.uiLanguage.startsWith("ru")

    objectName: "activityDetailStandIn"
    color: Theme.colors.surface

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 8

        StyledText {
            objectName: "detailTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            style: Theme.text.titleLarge
            text: body.activity.valid ? body.activity.title
                                      : (body.russian ? "Новая активность" : "New activity")
        }
        StyledText {
            objectName: "detailDay"
            visible: text.length > 0
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            style: Theme.text.bodyMedium
            color: Theme.colors.textSecondary
            text: body.day ? ActivityRules.formatDay(body.day, "EEEE, d MMMM", body.russian)
                 : body.initialDueDate ? ActivityRules.formatDay(body.initialDueDate, "EEEE, d MMMM", body.russian)
                 : ""
        }
    }
}
