import QtQuick

// A block of the compact days grid: as on the desktop, without the hover state and the check button,
// and only as high as its card, so the resize handle is the card's bottom 16 px.
DesktopDayGridBlock {
    hoverable: false
    cardHeightOnly: true
}
