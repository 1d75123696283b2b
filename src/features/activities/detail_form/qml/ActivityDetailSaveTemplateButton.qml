import QtQuick
import Quelta.Theme
import Quelta.ActivityDetail

// "Save as template" at the end of the narrow form.
ActivityDetailActionRow {
    objectName: "saveTemplateButton"
    iconName: "space_dashboard_rounded"
    label: Qt.uiLanguage.startsWith("ru") ? "Сохранить как шаблон" : "Save as template"
}
