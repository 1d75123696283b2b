import QtQuick
import QtQuick.Controls as QQC
import Quelta.Theme
import Quelta.Shared
import Quelta.App

// A path that names a record by id: loading, the record's page, "Nothing found" or "Error" with Retry.
Rectangle {
    id: root

    property AppRouter router
    property string routeName
    property string title
    property string kind
    property string entityId
    property var pageArgs: ({})
    // The record's own page, shown once the record is found.
    property Component recordPage: null

    readonly property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property int status: entity.status

    // Inside a tab home is the tab's section, below its open pages; elsewhere the main page.
    function goHome() {
        const stack = QQC.StackView.view
        if (stack && stack.isTabNavigator === true)
            stack.popToRoot(false)
        else
            root.router.go("/")
    }

    color: Theme.colors.background

    ResolvedEntity {
        id: entity
        router: root.router
        kind: root.kind
        entityId: root.entityId
    }

    LoadingIndicator {
        objectName: "resolvedLoading"
        anchors.centerIn: parent
        visible: entity.status === ResolvedEntity.Loading
    }

    Loader {
        objectName: "recordPage"
        anchors.fill: parent
        active: !!root.recordPage && entity.status === ResolvedEntity.Found
        sourceComponent: root.recordPage
    }

    Column {
        objectName: "resolvedNotFound"
        anchors.centerIn: parent
        spacing: 8
        visible: entity.status === ResolvedEntity.NotFound

        StyledText {
            anchors.horizontalCenter: parent.horizontalCenter
            style: Theme.text.bodyLarge
            text: root.russian ? "Ничего не найдено" : "Nothing found"
        }
        TextButton {
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.russian ? "На главную" : "Go home"
            onClicked: root.goHome()
        }
    }

    Column {
        objectName: "resolvedError"
        anchors.centerIn: parent
        spacing: 8
        visible: entity.status === ResolvedEntity.Failed

        StyledText {
            anchors.horizontalCenter: parent.horizontalCenter
            style: Theme.text.bodyLarge
            text: root.russian ? "Ошибка" : "Error"
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8

            TextButton {
                objectName: "resolvedRetry"
                text: root.russian ? "Повторить" : "Retry"
                onClicked: entity.retry()
            }
            TextButton {
                text: root.russian ? "На главную" : "Go home"
                onClicked: root.goHome()
            }
        }
    }
}
