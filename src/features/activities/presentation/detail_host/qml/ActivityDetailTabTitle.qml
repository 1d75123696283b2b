import QtQuick

// Names the desktop tab the form stands in while the form is open and gives the tab its previous title
// back on `release()`. The tab is that of the nearest tab page stack above `context`; outside a tab (a
// compact window) it changes nothing. The tab is captured only on the first attach.
QtObject {
    id: claim

    property Item context: null
    // The title the form wants for its tab.
    property string text
    property var tab: null
    property bool captured: false
    property bool active: false
    property var previous: undefined

    function attach() {
        if (claim.captured)
            return
        // A desktop page route's items sit in the window's overlay: the walk goes on from the route's own
        // parent, the tab's page stack.
        for (let item = claim.context; item; item = item.desktopPageRoute ? item.desktopPageRoute.parent : item.parent) {
            if (item.isTabNavigator === true) {
                claim.tab = item.tab
                break
            }
        }
        claim.captured = claim.tab !== null && claim.tab !== undefined
    }

    function set(title) {
        if (!claim.tab)
            return
        if (!claim.active) {
            claim.previous = claim.tab.title
            claim.active = true
        }
        claim.tab.title = title
    }

    function release() {
        if (!claim.active)
            return
        claim.active = false
        if (claim.tab)
            claim.tab.title = claim.previous
        claim.previous = undefined
    }
}
