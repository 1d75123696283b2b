pragma Singleton
import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Timeline

// Completing an occurrence from a swipe, a card or a long press: confetti from the middle of the window,
// the completion written, and the undo toast in the task colour (undo reopens the day). An occurrence
// already done that day is left alone (no confetti, no write, no toast), so the toast's undo can never
// reopen a completion made earlier. Nothing is written once `context` (the view) is gone. (This singleton
// reaches the feed only through its own calls, so it does not import its own module.)
QtObject {
    // Whether it completed something.
    function toggleCompletion(feed, activity, context, day) {
        if (!feed || !context || !activity || !activity.valid)
            return false
        const token = feed.completeOccurrence(activity, day)
        if (token === 0)
            return false
        Confetti.show(context)
        SnackbarUtils.showUndoSnackbar(context, activity.title, () => feed.undoCompletion(token),
                                       Theme.colors.accent)
        return true
    }
}
