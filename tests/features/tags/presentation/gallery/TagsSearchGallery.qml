import QtQuick
import Quelta.Theme
import Quelta.Tags
import Quelta.Search
import QueltaTest

// One scene of the tag screens or the search overlay at a time, for the screenshot test.
Rectangle {
    id: root

    property string scene: ""
    property var popup: null

    width: 1000
    height: 700
    color: Theme.colors.background

    function show(name) {
        if (root.popup) {
            root.popup.close()
            root.popup = null
        }
        root.scene = name
    }

    function findNamed(item, name) {
        if (!item)
            return null
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const hit = root.findNamed(item.children[i], name)
            if (hit)
                return hit
        }
        return null
    }

    // Scrolls the detail page so that its pages section starts near the top.
    function scrollToPages() {
        const flick = root.findNamed(loader.item, "tagDetailFlickable")
        const section = root.findNamed(loader.item, "pagesSection")
        const y = section.mapToItem(flick.contentItem, 0, 0).y - 24
        flick.contentY = Math.max(0, Math.min(y, flick.contentHeight - flick.height))
    }

    function openOverlay() {
        // The detail page's pages section: the cards, or the graph; and its favourites panel.
        if (root.scene === "detailPages" || root.scene === "detailPagesCompact") {
            root.scrollToPages()
            return
        }
        if (root.scene === "detailGraph") {
            loader.item.detail.dispatch(loader.item.detail.menuGroups(false)[2][1].item)
            // The section grows to the graph's height first.
            Qt.callLater(root.scrollToPages)
            return
        }
        if (root.scene === "detailFavorites" || root.scene === "detailFavoritesCompact") {
            loader.item.detail.toggleFavorite("p2")
            root.popup = loader.item.showFavorites()
            return
        }
        // The detail page in each activities mode, over activities on the calendar.
        const modes = { detailList: "list", detailTimeline: "timeline", detailDays: "days", detailCalendar: "calendar" }
        if (modes[root.scene] !== undefined) {
            Harness.datePlans()
            loader.item.detail.selectMode(modes[root.scene])
            if (root.scene === "detailDays")
                loader.item.detail.setDaysCount(3)
            return
        }
        if (root.scene === "editorPanel" || root.scene === "editorSheet")
            root.popup = TagRoutes.showTagEditor(loader.item, Harness.screen, "work", () => {})
        else if (root.scene === "search")
            root.popup = SearchRoutes.show(root, Harness.sources, 0, {})
        else if (root.scene === "searchTyped") {
            root.popup = SearchRoutes.show(root, Harness.sources, 1, {})
            root.popup.input.input.field.text = "plan"
        } else if (root.scene === "searchNone") {
            root.popup = SearchRoutes.show(root, Harness.sources, 2, {})
            root.popup.session.query = "zzz"
        }
    }

    Loader {
        id: loader
        anchors.fill: parent
        sourceComponent: root.scene.startsWith("detail") ? detail : root.scene === "" ? null : grid
        onLoaded: Qt.callLater(root.openOverlay)
    }

    Component {
        id: grid
        TagsPage {
            screen: Harness.screen
            openSettings: () => {}
        }
    }
    Component {
        id: detail
        TagDetailPage {
            screen: Harness.screen
            tagId: "work"
            backAction: () => {}
        }
    }
}
