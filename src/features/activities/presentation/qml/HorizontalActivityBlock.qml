import QtQuick
import Quelta.Theme
import Quelta.Timeline
import Quelta.Activities

// The look of one activity occurrence on the desktop timeline: a pill with its icon (the filled alarm
// clock when it has none of its own), its title and, while it runs, the elapsed share.
TimelinePillCard {
    id: root

    property activityValue activity
    property string iconName
    readonly property string resolvedIcon: root.iconName.length > 0 ? Icons.storedIconName(root.iconName) : ""

    title: root.activity.title
    icon: root.resolvedIcon.length > 0 ? root.resolvedIcon : "alarm"
    iconFill: root.resolvedIcon.length > 0 ? 0 : 1
    color: ActivityRules.typeColor(root.activity, root.colors)
}
