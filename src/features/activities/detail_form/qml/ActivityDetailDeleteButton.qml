import QtQuick
import Quelta.Theme
import Quelta.ActivityDetail

// "Delete activity" at the end of the narrow form, in the danger colour.
ActivityDetailActionRow {
    objectName: "deleteButton"
    iconName: "delete_outline_rounded"
    iconColor: Theme.colors.error
    labelColor: Theme.colors.error
    chevronColor: Theme.colors.error
    label: Qt.uiLanguage.startsWith("ru") ? "Удалить активность" : "Delete activity"
}
