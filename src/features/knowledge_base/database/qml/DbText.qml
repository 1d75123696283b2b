import QtQuick
import Quelta.Shared

// Text in a theme style at its natural line height, as the fields draw it, so labels centre on their
// icons and a display lines up with the field that replaces it.
StyledText {
    lineHeight: 1
}
