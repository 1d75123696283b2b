import QtQuick
import QtTest
import Quelta.Theme
import Quelta.ActivityDetail

Item {
    id: scene
    width: 800
    height: 600

    property var results: []
    function record(value) { scene.results = scene.results.concat([value]) }

    TestCase {
        name: "ActivityDetailDialogs"
        when: windowShown

        property string previousLanguage

        function init() {
            scene.results = []
            previousLanguage = Qt.uiLanguage
        }

        function cleanup() {
            Qt.uiLanguage = previousLanguage
        }

        function open(show, language) {
            Qt.uiLanguage = language
            const dialog = ActivityDetailDialogs[show](scene, scene.record)
            verify(dialog)
            tryCompare(dialog, "opened", true)
            return dialog
        }

        function texts(dialog) {
            const face = dialog.bodyItem
            const labels = []
            for (const name of ["cancelButton", "thisOnlyButton", "thisAndFutureButton", "deleteButton"]) {
                const button = findChild(face, name)
                if (button)
                    labels.push(button.text)
            }
            return [findChild(face, "dialogTitle").text, findChild(face, "dialogContent").text].concat(labels)
        }

        function test_texts_data() {
            return [
                { tag: "series edit, English", show: "showSeriesEditDialog", language: "en_US",
                  texts: ["Apply change?", "Apply to this instance or to this and all following?",
                          "Cancel", "Only this", "This and following"] },
                { tag: "series edit, Russian", show: "showSeriesEditDialog", language: "ru_RU",
                  texts: ["Применить изменение?", "Применить к этому экземпляру или к этому и всем последующим?",
                          "Отмена", "Только это", "Это и последующие"] },
                { tag: "recurring delete, English", show: "showDeleteRecurringActivityDialog", language: "en_US",
                  texts: ["Delete recurring event?", "Choose which events you want to delete:",
                          "Cancel", "Only this", "This and following"] },
                { tag: "recurring delete, Russian", show: "showDeleteRecurringActivityDialog", language: "ru_RU",
                  texts: ["Удалить повторяющееся событие?", "Выберите, какие события вы хотите удалить:",
                          "Отмена", "Только это", "Это и последующие"] },
                { tag: "one-off delete, English", show: "showDeleteSimpleActivityDialog", language: "en_US",
                  texts: ["Delete activity?", "This action cannot be undone", "Cancel", "Delete"] },
                { tag: "one-off delete, Russian", show: "showDeleteSimpleActivityDialog", language: "ru_RU",
                  texts: ["Удалить активность?", "Это действие нельзя отменить", "Отмена", "Удалить"] }
            ]
        }

        function test_texts(data) {
            const dialog = open(data.show, data.language)
            compare(texts(dialog), data.texts)
            keyClick(Qt.Key_Escape)
            tryVerify(() => scene.results.length === 1)
        }

        // Each button with a real click, Escape and a tap beside the dialog: one answer each, once.
        function test_answers_data() {
            const rows = []
            const cases = {
                showSeriesEditDialog: [["cancelButton", undefined], ["thisOnlyButton", "thisOnly"],
                                       ["thisAndFutureButton", "thisAndFuture"], ["escape", undefined],
                                       ["outside", undefined]],
                showDeleteRecurringActivityDialog: [["cancelButton", undefined], ["thisOnlyButton", "thisOnly"],
                                                    ["thisAndFutureButton", "thisAndFuture"],
                                                    ["escape", undefined]],
                showDeleteSimpleActivityDialog: [["cancelButton", false], ["deleteButton", true],
                                                 ["escape", undefined]]
            }
            for (const show in cases) {
                for (const [action, expected] of cases[show]) {
                    for (const language of ["en_US", "ru_RU"])
                        rows.push({ tag: show + " " + action + " " + language, show: show, action: action,
                                    expected: expected, language: language })
                }
            }
            return rows
        }

        function test_answers(data) {
            const dialog = open(data.show, data.language)
            if (data.action === "escape")
                keyClick(Qt.Key_Escape)
            else if (data.action === "outside")
                mouseClick(scene, 10, 10)
            else
                mouseClick(findChild(dialog.bodyItem, data.action))
            tryVerify(() => scene.results.length === 1)
            compare(scene.results[0], data.expected)
            wait(300)
            compare(scene.results.length, 1)
        }

        // Only the destructive buttons of the delete dialogs read in the error colour.
        function test_dangerColour_data() {
            return [
                { tag: "series edit", show: "showSeriesEditDialog", danger: [] },
                { tag: "recurring delete", show: "showDeleteRecurringActivityDialog",
                  danger: ["thisAndFutureButton"] },
                { tag: "one-off delete", show: "showDeleteSimpleActivityDialog", danger: ["deleteButton"] }
            ]
        }

        function test_dangerColour(data) {
            const dialog = open(data.show, "en_US")
            for (const name of ["cancelButton", "thisOnlyButton", "thisAndFutureButton", "deleteButton"]) {
                const button = findChild(dialog.bodyItem, name)
                if (!button)
                    continue
                const isError = Qt.colorEqual(button.contentItem.color, Theme.colors.error)
                compare(isError, data.danger.indexOf(name) >= 0, name)
            }
            keyClick(Qt.Key_Escape)
            tryVerify(() => scene.results.length === 1)
        }
    }
}
