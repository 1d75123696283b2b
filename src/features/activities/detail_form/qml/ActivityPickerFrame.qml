pragma Singleton
import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Navigation
import Quelta.Pickers
import Quelta.ActivityDetail

// The frame of the activity detail form's pickers: where each opens and what it answers. On wide windows
// a choice opens as an anchored menu at the recorded tap-down point (nothing opens without one) and a
// typed date or time as the centred dialog; on narrow windows both open as bottom sheets. A picker calls
// `onResult` once: the date, time and reminder pickers with a result ({ value, cleared: false } or
// `clearedResult`), the other choices with the bare value, and every picker with undefined when dismissed.
QtObject {
    id: frame

    // The one shared answer of a picker that clears its field.
    readonly property var clearedResult: Object.freeze({ value: undefined, cleared: true })

    function resultOf(value) {
        return { value: value, cleared: false }
    }

    // How every field applies a picker's answer: none keeps the field, cleared sets none, a value sets it.
    function applyResult(result, setter) {
        if (result === undefined || result === null)
            return
        setter(result.cleared ? undefined : result.value)
    }

    function make(file, parentItem, properties) {
        const component = Qt.createComponent(Qt.resolvedUrl(file))
        if (component.status !== Component.Ready) {
            console.warn(component.errorString())
            return null
        }
        return component.createObject(parentItem, properties)
    }

    function isWide(context) {
        const window = context ? context.Window.window : null
        return window ? ViewUtils.isDesktopOverlay(window.width) : false
    }

    function colorOf(role) {
        return role && role.length > 0 ? Theme.colors[role] : undefined
    }

    // One option of a picker menu; `mark` ("icon", "dot", "none"), `dotSize` and `color` draw its start.
    function pickerMenuItem(value, label, icon, selected, mark, dotSize, color) {
        return { value: value, label: label, icon: icon ?? "", selected: !!selected, destructive: false,
                 mark: mark ?? (icon ? "icon" : "none"), dotSize: dotSize ?? 0, color: color }
    }

    // Ends text editing by handing the keyboard to the window's content, from where the picker takes it.
    function removeFocus(context) {
        const window = context ? context.Window.window : null
        if (window && window.contentItem)
            window.contentItem.forceActiveFocus()
    }

    // Calls `onResult`, then releases the body (made as a child of the opening view, so that nothing
    // collects it while it is shown) with its text controller and focus.
    function releasing(body, onResult) {
        return result => {
            onResult(result)
            body.destroy()
        }
    }

    // Shows `body` (an Item; its `popup` is set) in the centred dialog; `onResult` gets what it finishes
    // with, or undefined when the dialog is dismissed.
    function showDesktopPickerDialog(context, body, onResult) {
        const dialog = frame.make("ActivityPickerDialog.qml", context, { resultHandler: onResult })
        if (!dialog)
            return null
        body.visible = true
        dialog.body = body
        dialog.open()
        return dialog
    }

    // The modal bottom sheet of narrow windows, as tall as its body asks.
    function showBottomSheet(context, body, onResult) {
        const popup = PickerRoutes.make("PickerPopup.qml", context, { form: "bottomSheet", resultHandler: onResult })
        if (!popup)
            return null
        body.visible = true
        popup.body = body
        popup.open()
        return popup
    }

    // A choice picker: `menuEntries` for the anchored menu, `sheetEntries` for the sheet.
    function showChoicePicker(context, anchor, title, menuEntries, sheetEntries, onResult) {
        frame.removeFocus(context)
        if (frame.isWide(context)) {
            if (anchor === undefined || anchor === null) {
                onResult(undefined)
                return null
            }
            const component = Qt.createComponent(Qt.resolvedUrl("ActivityPickerMenu.qml"))
            if (component.status !== Component.Ready) {
                console.warn(component.errorString())
                onResult(undefined)
                return null
            }
            const menu = AnchoredPopups.showAnchoredPanel(component, context, anchor, 170, 250, onResult)
            if (menu && menu.content)
                menu.content.entries = menuEntries
            return menu
        }
        const sheet = frame.make("ActivityChoiceSheet.qml", context, { title: title, entries: sheetEntries,
                                                                      visible: false })
        return sheet ? frame.showBottomSheet(context, sheet, frame.releasing(sheet, onResult)) : null
    }

    function showEnumPicker(picker, context, anchor, current, onResult) {
        const ru = Qt.uiLanguage.startsWith("ru")
        const options = ActivityDetailFields.enumOptions(picker, current, ru)
        const menu = options.map(o => frame.pickerMenuItem(o.value, o.label, o.menuIcon, o.selected, o.menuMark,
                                                           o.menuDotSize, frame.colorOf(o.colorRole)))
        const sheet = options.map(o => frame.pickerMenuItem(o.value, o.label, o.sheetIcon, o.selected, o.sheetMark,
                                                            o.sheetDotSize, frame.colorOf(o.colorRole)))
        return frame.showChoicePicker(context, anchor, ActivityDetailFields.enumTitle(picker, ru), menu, sheet,
                                      onResult)
    }

    function showActivityStatusPicker(context, anchor, current, onResult) {
        return frame.showEnumPicker("status", context, anchor, current, onResult)
    }
    function showActivityTypePicker(context, anchor, current, onResult) {
        return frame.showEnumPicker("type", context, anchor, current, onResult)
    }
    function showActivityPriorityPicker(context, anchor, current, onResult) {
        return frame.showEnumPicker("priority", context, anchor, current, onResult)
    }
    function showActivityPeriodicityPicker(context, anchor, current, onResult) {
        return frame.showEnumPicker("periodicity", context, anchor, current, onResult)
    }

    // Answers a result of minutes: a number, the cleared result for "No notification", undefined dismissed.
    function showActivityNotificationPicker(context, anchor, current, onResult) {
        const ru = Qt.uiLanguage.startsWith("ru")
        const options = ActivityDetailFields.reminderOptions(current, ru)
        const answer = o => o.value === undefined ? frame.clearedResult : frame.resultOf(o.value)
        const menu = options.map(o => frame.pickerMenuItem(
            answer(o), o.label, o.value === undefined ? "notifications_off_outlined" : "notifications_active_outlined",
            o.selected, "icon", 0, undefined))
        const sheet = options.map(o => frame.pickerMenuItem(
            answer(o), o.label, o.value === undefined ? "notifications_off_outlined" : "notifications_active_outlined",
            o.selected, "icon", 0, o.value === undefined ? Theme.colors.textTertiary : Theme.colors.info))
        return frame.showChoicePicker(context, anchor, ru ? "Уведомление" : "Notification", menu, sheet, onResult)
    }

    // A typed-value sheet: the dialog on wide windows, the bottom sheet otherwise; the keyboard focus stays.
    function showTypedSheet(context, body, onResult) {
        const handler = frame.releasing(body, onResult)
        body.visible = true
        if (frame.isWide(context))
            return frame.showDesktopPickerDialog(context, body, handler)
        body.showHandle = false
        return frame.showBottomSheet(context, body, handler)
    }

    // Answers a result of a day (local midnight). `onChanged` gets each complete valid typed day at once.
    function showActivityDateSheet(context, showToday, initialDate, firstDate, onChanged, title, onResult) {
        const body = frame.make("DateSheetContent.qml", context, { visible: false,
            title: title, initialDate: initialDate, firstDate: firstDate, showToday: showToday,
            changeCallback: onChanged ?? null })
        return body ? frame.showTypedSheet(context, body, onResult) : null
    }

    // Answers a result of a time of day (minutes since midnight).
    function showActivityTimeSheet(context, initialTime, onChanged, title, onResult) {
        const body = frame.make("TimeSheetContent.qml", context, { visible: false,
            title: title, initialTime: initialTime, changeCallback: onChanged ?? null })
        return body ? frame.showTypedSheet(context, body, onResult) : null
    }

    // The activity link picker: the kit's link picker over the candidates that are neither completed nor
    // cancelled; a row asks for the kind of link, and every kind chosen acts through its callback and
    // closes the picker, while a cancelled question leaves it open with its search.
    // `candidates`: [{ id, title, type, status }]; `handlers`: { child(id), parent(id), related(id) };
    // `onClosed` runs once when the picker closes.
    function showActivityLinkPickerSheet(context, candidates, parentId, relatedIds, handlers, onClosed) {
        const ru = Qt.uiLanguage.startsWith("ru")
        const body = frame.make("ActivityLinkPickerBody.qml", context, {
            rows: ActivityDetailFields.linkPickerRows(candidates, parentId ?? "", relatedIds ?? []),
            handlers: handlers, visible: false })
        if (!body)
            return null
        body.visible = true
        return PickerRoutes.showLinkPicker(context, body, () => {
            body.destroy()
            if (onClosed)
                onClosed()
        })
    }

    // Asks how `title` links: a dialog on wide windows, a sheet otherwise. `onResult` gets "related",
    // "child", "parent" or undefined.
    function chooseActivityLinkType(context, title, canBeRelated, canBeParent, onResult) {
        const ru = Qt.uiLanguage.startsWith("ru")
        if (frame.isWide(context)) {
            const buttons = [{ name: "linkCancel", text: ru ? "Отмена" : "Cancel", value: undefined, danger: false }]
            if (canBeRelated)
                buttons.push({ name: "linkRelated", text: ru ? "Простая ↔" : "Simple ↔", value: "related", danger: false })
            buttons.push({ name: "linkChild", text: ru ? "Дочерняя ↓" : "Child ↓", value: "child", danger: false })
            if (canBeParent)
                buttons.push({ name: "linkParent", text: ru ? "Родительская ↑" : "Parent ↑", value: "parent",
                               danger: false })
            return ActivityDetailDialogs.show(context, ru ? "Тип связи" : "Link type",
                                              ru ? "Выберите тип связи с «" + title + "»"
                                                 : "Select link type with \"" + title + "\"",
                                              buttons, onResult)
        }
        const sheet = frame.make("ActivityLinkTypeSheet.qml", context, {
            activityTitle: title, canBeRelated: canBeRelated, canBeParent: canBeParent, visible: false })
        if (!sheet)
            return null
        const popup = PickerRoutes.make("PickerPopup.qml", context, { form: "bottomSheet", resultHandler: result => {
            onResult(result)
            sheet.destroy()
        } })
        if (!popup) {
            sheet.destroy()
            return null
        }
        sheet.visible = true
        popup.body = sheet
        popup.open()
        return popup
    }
}
