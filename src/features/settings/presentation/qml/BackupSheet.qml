import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Settings

// Export or import: a row closes the sheet, then the screen runs the chosen one.
SettingsSheet {
    id: sheet

    property bool ru: false

    objectName: "backupSheet"
    title: sheet.ru ? "Резервное копирование" : "Backup"

    component SheetRow: Item {
        id: item
        property string iconName
        property string label
        property string subtitle
        signal picked()
        width: parent ? parent.width : 0
        height: 60
        InstantPressedFeedback {
            anchors.fill: parent
            radius: 12
            tapAction: () => item.picked()
        }
        Icon {
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            name: item.iconName
            size: 24
            color: Theme.colors.accent
        }
        Column {
            x: 48
            width: parent.width - 56
            anchors.verticalCenter: parent.verticalCenter
            StyledText { width: parent.width; text: item.label; style: Theme.text.bodyLarge }
            StyledText { width: parent.width; text: item.subtitle; style: Theme.text.bodySmall; color: Theme.colors.textSecondary }
        }
    }

    SheetRow {
        objectName: "exportRow"
        iconName: "upload_file"
        label: sheet.ru ? "Экспортировать данные" : "Export data"
        subtitle: sheet.ru ? "Сохранить backup.json на устройство" : "Save backup.json to device"
        onPicked: sheet.finish("export")
    }
    Row {
        x: 8
        width: parent ? parent.width - 16 : 0
        spacing: 8
        Icon { name: "info_outline"; size: 16; color: Theme.colors.textSecondary }
        StyledText {
            width: parent.width - 24
            wrapMode: Text.Wrap
            text: sheet.ru ? "Картинки в заметках пока не входят в экспорт — восстановится только текст."
                           : "Images in notes are not included yet — this export restores text only."
            style: Theme.text.bodySmall
            color: Theme.colors.textSecondary
        }
    }
    SheetRow {
        objectName: "importRow"
        iconName: "download"
        label: sheet.ru ? "Импортировать данные" : "Import data"
        subtitle: sheet.ru ? "Восстановить из backup.json" : "Restore from backup.json"
        onPicked: sheet.finish("import")
    }
}
