import QtQuick

// What a page shown in a desktop page route learns about its frame: whether it is expanded and, when the
// route can expand, the toggle. Found with PageRoutes.scopeOf(item).
QtObject {
    property bool isExpanded: false
    // A function, or null when the route cannot expand.
    property var toggle: null
}
