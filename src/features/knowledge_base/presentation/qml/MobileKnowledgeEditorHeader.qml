import QtQuick
import Quelta.KnowledgeEditor

// The page's app bar on compact windows: larger buttons, no expand button, and the more button opens the
// details without an anchor.
DesktopKnowledgeEditorHeader {
    buttonSize: 44
    iconSize: 24
    leadingWidth: 64
    backLeft: 20
    endSpace: 20
    compactMore: true
    expandAction: null
}
