import QtQuick
import Quelta.Shell

// Names the tab a page stands in while the page is open, and gives the tab its previous title back when
// the page leaves. Outside a tab (a compact window) it changes nothing.
Item {
    id: root

    property var title
    default property alias content: holder.data

    function tabOf() {
        for (let item = root.parent; item; item = item.parent) {
            if (item.isTabNavigator === true)
                return item.tab
        }
        return null
    }

    onTitleChanged: claim.set(root.title)
    Component.onCompleted: Qt.callLater(() => {
        claim.attach(root.tabOf())
        claim.set(root.title)
    })
    Component.onDestruction: claim.release()

    TabTitleClaim { id: claim }
    Item {
        id: holder
        anchors.fill: parent
    }
}
