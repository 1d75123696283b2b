import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Navigation
import Quelta.Pickers
import Quelta.ActivityDetail
import Quelta.Activities

// The root of the activity detail form: one form state holder per open form, the title and description
// inputs, the tab's title, the frame, and the form's actions. Whether leaving saves is decided by the
// form state (ActivityDetailHost): Done, close and a delete leave without an autosave; any other way out
// (Escape, the backdrop, back) saves a titled form when `autoSave` is on.
Item {
    id: host

    property activityValue activity
    property var initialType: undefined
    property var initialDueDate: null
    property activityValue seed
    property var day: null
    property var feed: null
    property bool autoSave: false
    property var closeAction: null
    property var templates: null
    // Tag records { id, name, iconName, color } and page records { id, title, iconName, preview }.
    property var tags: []
    property var knowledgePages: []
    property string timeFormat: ""
    // Opens a tag's or a page's own page: (record) → nothing.
    property var openTagAction: null
    property var openPageAction: null
    readonly property bool leaving: formState.leaving
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property ActivityDetailHost formHost: formState
    readonly property Item content: formContent

    // Done: the title's check, then the save; a saved form closes.
    function done() {
        if (!formState.started)
            return
        const title = formContent.titleField
        if (title && !title.validate())
            return
        formState.trySave()
    }

    function closeWithoutSaving() {
        formState.closeWithoutSaving()
        host.leave()
    }

    function leave() {
        host.routeLeaving()
        if (host.closeAction)
            host.closeAction(undefined)
    }

    // The route starts to close: the tab's title goes back, and the form state decides the autosave.
    function routeLeaving() {
        if (formState.leaving)
            return
        tabTitle.release()
        formState.routeLeaving()
    }

    function saveAsTemplate() {
        const message = formState.saveAsTemplate(host.russian)
        if (message.length > 0)
            SnackbarUtils.showError(host, message)
        else if (host.templates)  // without a templates holder nothing was stored, so nothing is claimed
            SnackbarUtils.showSuccess(host, host.russian ? "Сохранено как шаблон" : "Saved as template")
    }

    // Takes the keyboard focus from whichever field of the form holds it.
    function removeFocus() {
        host.forceActiveFocus()
    }

    function openActivityLinkPicker(context) {
        host.removeFocus()
        const form = formState.form
        ActivityPickerFrame.showActivityLinkPickerSheet(context || host, formState.linkCandidates(),
                                                        form.parentId ?? "", form.relatedIds, {
            related: id => form.addRelatedActivity(id),
            parent: id => {
                const message = formState.linkParent(id, host.russian)
                if (message.length > 0)
                    SnackbarUtils.showError(host, message)
            },
            child: id => {
                const message = formState.linkChild(id, host.russian)
                if (message.length > 0)
                    SnackbarUtils.showError(host, message)
            }
        }, null)
    }

    function openTagPicker(context) {
        const form = formState.form
        const guard = host.guard
        const items = host.tags.map(tag => ({ id: tag.id, title: tag.name, iconName: tag.iconName || "sell",
                                              iconColor: tag.color }))
        PickerRoutes.showTagPicker(context || host, items, form.tagIds, chosen => {
            if (guard.alive)
                form.setSelectedTagIds(chosen)
        }, host.russian)
    }

    function openKnowledgePicker(context) {
        host.removeFocus()
        const form = formState.form
        const guard = host.guard
        const items = host.knowledgePages.map(page => ({
            id: page.id, title: page.title, iconName: page.iconName || "school", iconColor: Theme.colors.taskAccent,
            subtitle: (page.preview || "").replace(/\n/g, " ") }))
        PickerRoutes.showLinkMultiSelectPicker(context || host, {
            title: host.russian ? "Записи базы знаний" : "Knowledge base entries",
            searchHint: host.russian ? "Поиск в базе знаний..." : "Search knowledge base...",
            emptyText: host.russian ? "Нет записей" : "No entries",
            noMatchText: host.russian ? "Записей не найдено" : "No entries found",
            iconName: "menu_book_outlined", items: items, selectedIds: form.knowledgeItemIds }, chosen => {
            if (guard.alive)
                form.setSelectedKnowledgeItemIds(chosen)
        })
    }

    property var guard: ({ alive: true })

    objectName: "activityDetailFormHost"
    // Opened by path, the form waits until its activity has been found.
    property bool waitForActivity: false

    // The opener sets the inputs right after making the host; the form starts once they are in.
    property bool ready: false

    function startWhenReady() {
        if (!host.ready || formState.started || (host.waitForActivity && !host.activity.valid))
            return
        formState.start()
        Qt.callLater(() => {
            if (!host.guard.alive || host.leaving)
                return
            tabTitle.attach()
            tabTitle.set(tabTitle.text)
        })
    }

    onActivityChanged: host.startWhenReady()
    Component.onCompleted: Qt.callLater(() => {
        if (!host.guard.alive)
            return
        host.ready = true
        host.startWhenReady()
    })
    Component.onDestruction: {
        host.guard.alive = false
        tabTitle.release()
    }

    ActivityDetailHost {
        id: formState
        feed: host.feed
        activity: host.activity
        seed: host.seed
        initialType: host.initialType
        initialDueDate: host.initialDueDate
        day: host.day
        view: host
        templates: host.templates
        timeFormat: host.timeFormat
        autoSave: host.autoSave
        onSaveFinished: (outcome, message) => {
            if (outcome === "saved")
                host.leave()
            else if (outcome === "invalid")
                SnackbarUtils.showError(host, message)
        }
        onDeleteFinished: deleted => {
            if (deleted)
                host.leave()
        }
    }
    ActivityDetailTabTitle {
        id: tabTitle
        objectName: "detailTitle"
        context: host
        text: formState.tabTitle(formState.titleController ? formState.titleController.text : "", host.russian)
        onTextChanged: if (!host.leaving && tabTitle.captured) tabTitle.set(tabTitle.text)
    }

    ActivityDetailScaffold {
        anchors.fill: parent
        form: ActivityDetailFormContent {
            id: formContent
            form: formState.form
            titleController: formState.titleController
            descriptionController: formState.descriptionController
            editing: formState.editing
            timeFormat: host.timeFormat
            desktopActivityRows: formState.desktopActivityRows
            mobileActivityRows: formState.mobileActivityRows
            tags: formState.form ? (formState.form.tagIds, formState.inHolderOrder(host.tags, formState.form.tagIds)) : []
            pages: formState.form ? (formState.form.knowledgeItemIds,
                                     formState.inHolderOrder(host.knowledgePages, formState.form.knowledgeItemIds)) : []
            actions: ({
                addTag: context => host.openTagPicker(context),
                openTag: tag => { if (host.openTagAction) host.openTagAction(tag) },
                removeTag: id => formState.form.removeTag(id),
                addPage: context => host.openKnowledgePicker(context),
                openPage: page => { if (host.openPageAction) host.openPageAction(page) },
                removePage: id => formState.form.removeKnowledgeItem(id),
                addActivityLink: context => host.openActivityLinkPicker(context),
                removeRelated: id => formState.form.removeRelatedActivity(id),
                removeChild: id => formState.removeChild(id),
                clearParent: () => formState.form.setParentActivity(undefined),
                toggleComplete: id => formState.toggleComplete(id),
                deleteActivity: () => formState.deleteActivity(),
                saveAsTemplate: () => host.saveAsTemplate()
            })
        }
        desktopHeader: DesktopActivityDetailHeader {
            doneAction: () => host.done()
            closeAction: () => host.closeWithoutSaving()
            saveAsTemplateAction: () => host.saveAsTemplate()
            deleteAction: formState.editing ? () => formState.deleteActivity() : null
        }
        mobileHeader: MobileActivityDetailHeader {
            doneAction: () => host.done()
            closeAction: () => host.closeWithoutSaving()
        }
    }
}
