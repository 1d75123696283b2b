import QtQuick
import QtQuick.Controls as QQC
import Quelta.Navigation
import Quelta.Shell

// One tab's page stack: the tab's section at the bottom, the pages opened in the tab above it. Every push
// and pop is reported to the tab, which keeps its depth, top-panel flag and open pages in step and saves
// the session when a restorable page comes or goes.
FadeScaleStackView {
    id: navigator

    property var tab: null
    property int destination: 0
    // Gives the pages: section(index), path(name, argument) and record(kind, id), each a Component or null;
    // path and record may also give a page made with its properties, { component, properties }, so that one
    // Component serves every page of a kind.
    property var pages: null
    // The add of the tab's section.
    property var addAction: null
    readonly property bool isTabNavigator: true
    readonly property int pageDepth: navigator.tab ? navigator.tab.depth : 0

    // Opens one of the tab paths; other names open nothing. Pages opened this way are never restorable.
    function openPath(name, argument) {
        const known = ["/tab/knowledge-editor", "/tab/tag-detail", "/tab/settings"]
        if (known.indexOf(name) < 0 || !navigator.pages || !navigator.pages.path)
            return null
        const component = navigator.pages.path(name, argument)
        return component ? navigator.pushPage(component, {}, "", undefined, false) : null
    }

    // `page` is a Component or { component, properties }; `kind` and `id` make a restorable page
    // ("knowledgeEditor" or "tagDetail"); `modal` a page panel.
    function pushPage(page, properties, kind, id, modal) {
        const made = page && page.component ? page : { component: page, properties: {} }
        const item = navigator.push(made.component, Object.assign({}, made.properties, properties || {}))
        if (item && navigator.tab)
            navigator.tab.routePushed(kind || "", id === undefined ? null : id, !!modal)
        return item
    }

    function popPage(immediate) {
        if (navigator.depth <= 1)
            return
        navigator.pop(immediate ? QQC.StackView.Immediate : QQC.StackView.PopTransition)
        if (navigator.tab)
            navigator.tab.routePopped()
    }

    function popToRoot(immediate) {
        while (navigator.depth > 1)
            navigator.popPage(immediate || navigator.depth > 2)
    }

    Connections {
        target: navigator.tab
        function onPopToRootRequested() { navigator.popToRoot(false) }
        function onPopRequested() { navigator.popPage(false) }
    }

    initialItem: TabRootPage {
        destination: navigator.destination
        pages: navigator.pages
        tab: navigator.tab
        addAction: navigator.addAction
    }
}
