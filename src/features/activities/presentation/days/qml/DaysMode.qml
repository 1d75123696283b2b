import QtQuick

// The days grid as one section of a host's vertical scroll view: as high as the grid, placed by the host.
DaysTimeGrid {
}
