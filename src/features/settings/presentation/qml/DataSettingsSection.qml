import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Pickers
import Quelta.Settings

// Backup, the full reset, developer mode and, while it is on, the notification tools.
Column {
    id: section

    required property SettingsScreen screen
    property bool wide: false
    // Where the sheet and dialogs open and toasts show: the settings screen, not the sheet.
    property Item host: section
    readonly property bool ru: section.screen.russian

    spacing: section.wide ? 16 : 24

    function showBackup() {
        const screen = section.screen
        const sheet = SettingsRoutes.make("BackupSheet.qml", section.host, {
            ru: section.ru,
            resultHandler: value => {
                if (value === "export")
                    screen.exportData()
                else if (value === "import")
                    screen.importData()
            }
        })
        if (sheet)
            sheet.open()
    }

    function showClearData() {
        const screen = section.screen
        const dialog = SettingsRoutes.make("ClearDataDialog.qml", section.host, {
            ru: section.ru,
            exportAction: () => screen.exportData(),
            resetAction: () => screen.resetEverything()
        })
        if (dialog)
            dialog.open()
    }

    SettingsSection {
        width: section.width
        wide: section.wide

        SettingsTile {
            objectName: "backupRow"
            wide: section.wide
            iconName: "backup"
            title: section.ru ? "Резервное копирование" : "Backup"
            value: section.ru ? "Экспорт и импорт данных" : "Export & import data"
            tapAction: () => section.showBackup()
        }
        SettingsTile {
            objectName: "resetRow"
            wide: section.wide
            destructive: true
            iconName: "delete_forever"
            title: section.ru ? "Удалить все активности, заметки и настройки" : "Delete all activities, notes and settings"
            value: section.ru ? "Удалить всё" : "Delete everything"
            tapAction: () => section.showClearData()
        }
    }

    SettingsSection {
        width: section.width
        wide: section.wide
        header: section.ru ? "Разработчик" : "Developer"

        SettingsTile {
            objectName: "developerModeRow"
            wide: section.wide
            iconName: "developer_mode"
            title: section.ru ? "Режим разработчика" : "Developer mode"
            value: section.screen.developerMode ? (section.ru ? "Включен" : "Enabled") : (section.ru ? "Выключен" : "Disabled")
            trailing: Component {
                AppSwitch {
                    objectName: "developerSwitch"
                    scale: section.wide ? 0.85 : 1
                    color: "#5E5CE6"
                    value: section.screen.developerMode
                    onChanged: v => section.screen.setDeveloperMode(v)
                }
            }
            tapAction: () => section.screen.setDeveloperMode(!section.screen.developerMode)
        }
    }

    SettingsSection {
        objectName: "notificationTools"
        visible: section.screen.developerMode
        width: section.width
        wide: section.wide
        header: section.ru ? "Уведомления" : "Notifications"

        SettingsTile {
            objectName: "permissionsRow"
            wide: section.wide
            iconName: "notifications_active"
            title: section.ru ? "Проверить разрешения" : "Check permissions"
            value: section.ru ? "Запросить доступ к уведомлениям" : "Request notification access"
            tapAction: () => section.screen.requestNotificationPermissions()
        }
        SettingsTile {
            objectName: "rescheduleRow"
            wide: section.wide
            iconName: "refresh"
            title: section.ru ? "Перепланировать уведомления" : "Reschedule notifications"
            value: section.ru ? "Обновить расписание для всех активностей" : "Update notification schedule"
            tapAction: () => section.screen.rescheduleAllNotifications()
        }
        SettingsTile {
            objectName: "immediateRow"
            wide: section.wide
            iconName: "notification_add"
            title: section.ru ? "Тест: немедленное уведомление" : "Test: immediate notification"
            value: section.ru ? "Показать уведомление сейчас" : "Show notification now"
            tapAction: () => section.screen.testImmediateNotification()
        }
        SettingsTile {
            objectName: "delayedRow"
            wide: section.wide
            iconName: "schedule"
            title: section.ru ? "Тест: отложенное уведомление" : "Test: delayed notification"
            value: section.ru ? "Показать через 10 секунд" : "Show in 10 seconds"
            tapAction: () => section.screen.testScheduledNotification()
        }
        SettingsTile {
            objectName: "pendingRow"
            wide: section.wide
            iconName: "list"
            title: section.ru ? "Список всех уведомлений" : "All notifications list"
            value: section.ru ? "Запланированные уведомления" : "Scheduled notifications"
            tapAction: () => section.screen.showPendingNotifications()
        }
    }
}
