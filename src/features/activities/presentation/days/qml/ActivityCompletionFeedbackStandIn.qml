import QtQuick

// Holds the place of the shared completion feedback until it lands: completes the occurrence of the
// calendar day through the feed. It never uncompletes.
QtObject {
    property var feed: null

    function toggleCompletion(activity, context, day) {
        if (feed && feed.setCompleted)
            feed.setCompleted(activity, day, true)
    }
}
