pragma Singleton
import QtQuick
import QtQuick.Controls as QQC
import Quelta.Shared
import Quelta.Navigation
import Quelta.Activities

// Opens the activity detail form for every activity view: from 1024 px of window width as a 1060 px
// panel over the tab's page area, below that as a full page pushed with the fade-and-scale transition.
QtObject {
    id: overlays

    // The nearest page stack above `item`.
    function navigatorOf(item) {
        for (let at = item; at; at = at.parent) {
            if (at.isTabNavigator === true || (at instanceof QQC.StackView))
                return at
        }
        return null
    }

    // What the form links to and saves into, from the nearest view above `item` that offers it
    // (`activityDetailInputs`: { tags, knowledgePages, templates, timeFormat, ... }).
    function inputsOf(item) {
        for (let at = item; at; at = at.parent) {
            if (at.activityDetailInputs !== undefined && at.activityDetailInputs !== null)
                return at.activityDetailInputs
        }
        return {}
    }

    // `options`: { activity, day, initialDueDate, initialType, navigator, seed, feed, tags, knowledgePages,
    // templates, timeFormat, openTag, openPage }, each optional; the last six default to those of the view
    // opened from (`openTag`/`openPage`: (id) → nothing).
    // `onClosed(result)` runs once, when the form is closed. Gives the route or page shown.
    function showActivityDetailOverlay(context, options, onClosed) {
        const opts = options || {}
        const window = context ? context.Window.window : null
        const width = window ? window.width : (context ? context.width : 0)
        const navigator = opts.navigator || overlays.navigatorOf(context)
        const values = {
            initialType: opts.initialType,
            initialDueDate: opts.initialDueDate || null,
            day: opts.day || null,
            feed: opts.feed || null
        }
        if (opts.activity !== undefined && opts.activity !== null)
            values.activity = opts.activity
        if (opts.seed !== undefined && opts.seed !== null)
            values.seed = opts.seed
        const inputs = overlays.inputsOf(context)
        for (const key of ["tags", "knowledgePages", "templates", "timeFormat", "openTag", "openPage"]) {
            const value = opts[key] !== undefined ? opts[key] : inputs[key]
            if (value !== undefined && value !== null)
                values[key] = value
        }
        if (ViewUtils.isDesktopOverlay(width)) {
            const area = navigator || (window ? window.contentItem : context)
            const russian = Qt.uiLanguage.startsWith("ru")
            const route = desktopRoute.createObject(area, {
                page: panel,
                maxWidth: 1060,
                barrierLabel: russian ? "Закрыть" : "Dismiss",
                resultHandler: onClosed || null
            })
            if (!route)
                return null
            if (route.pageItem) {
                const form = route.pageItem
                for (const key in values) {
                    if (key in form)
                        form[key] = values[key]
                }
                form.closeAction = route.finish
                // The panel covers the tab, so it is left (and saved) before the tag or page opens there.
                if (values.openTag)
                    form.openTagAction = tag => { form.leave(); values.openTag(tag.id) }
                if (values.openPage)
                    form.openPageAction = record => { form.leave(); values.openPage(record.id) }
            }
            route.open()
            return route
        }
        const properties = Object.assign({ closedHandler: onClosed || null }, values)
        if (navigator && navigator.isTabNavigator)
            return navigator.pushPage(detailPage, properties, "", undefined, false)
        if (navigator)
            return PageRoutes.pushFadeScaleOn(navigator, detailPage, properties)
        console.warn("No page stack to open the activity on")
        return null
    }

    property Component desktopRoute: Component { DesktopPageRoute {} }
    // Made from their files, so this singleton does not depend on its own module's views.
    readonly property Component panel: Qt.createComponent(Qt.resolvedUrl("ActivityDetailPanel.qml"))
    readonly property Component detailPage: Qt.createComponent(Qt.resolvedUrl("ActivityDetailPage.qml"))
}
