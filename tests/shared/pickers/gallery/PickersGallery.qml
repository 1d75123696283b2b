import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Pickers

// Every control of Quelta.Pickers in one window, for the screenshots.
Rectangle {
    id: root
    width: 1400
    height: 900
    color: Theme.colors.background

    readonly property var summary: ({
        nothingPlanned: false, completed: 2, planned: 5, fraction: 0.4, complete: false, centre: "2/5",
        sentence: "2 of 5 done",
        breakdown: [{ type: "habit", text: "Habits 1/2" }, { type: "task", text: "Tasks 1/2" },
                    { type: "event", text: "Events 0/1" }],
        completedList: { titles: ["Morning run", "Write the weekly report"], more: "" },
        remainingList: { titles: ["Call the dentist", "Read 20 pages"], more: "+1" } })
    readonly property var tagItems: [
        { id: "t1", title: "Work", iconName: "work", iconColor: "#3D7FC4", subtitle: "" },
        { id: "t2", title: "Health", iconName: "fitness_center", iconColor: "#00C853", subtitle: "12 activities" },
        { id: "t3", title: "Untitled", iconName: "sell", iconColor: Theme.colors.tagAccent, subtitle: "" }]

    Column {
        x: 24
        y: 24
        spacing: 18
        width: 300

        Row {
            spacing: 16
            AppSwitch { value: true }
            AppSwitch { value: false }
            AppSwitch { value: true; color: "#E8922A" }
            CompactToggle { value: true; anchors.verticalCenter: parent.verticalCenter }
            CompactToggle { value: false; anchors.verticalCenter: parent.verticalCenter }
        }
        Row {
            spacing: 8
            SelectableChip { label: "Design"; color: "#9B6DCA" }
            SelectionChip { label: "Work"; color: "#3D7FC4" }
        }
        SelectedTagChips {
            width: 300
            tags: [{ id: "a", name: "Reading", color: "#E53935" }, { id: "b", name: "Sport", color: "#00C853" },
                   { id: "c", name: "No colour" }]
        }
        AppSlider { width: 280; from: 0; to: 10; value: 6; divisions: 10 }
        AppSlider { width: 280; from: 0; to: 1; value: 0.3; compact: true; color: "#E87CA0" }
        MonthCalendar {
            selectedDate: new Date(2026, 2, 18)
            now: new Date(2026, 2, 20)
            minDate: new Date(2026, 2, 5)
            showToday: true
            russian: false
            dayColor: day => day.getDate() % 5 === 0 ? Theme.faded(Theme.colors.success, Theme.Tint) : undefined
        }
    }

    Column {
        x: 360
        y: 24
        spacing: 18
        width: 340
        DayStatsPanel {
            width: 340
            summary: root.summary
            showRemaining: true
            showFullStats: true
            russian: false
        }
        DayStatsPanel {
            width: 340
            summary: ({ nothingPlanned: true })
            showFullStats: true
            russian: false
        }
        Row {
            spacing: 16
            CompletionRing { fraction: 1; color: Theme.colors.success
                StyledText { text: "5/5"; style: Theme.text.bodySmall; font.weight: Font.Bold } }
            CompletionRing { fraction: 0
                StyledText { text: "0/5"; style: Theme.text.bodySmall; font.weight: Font.Bold } }
        }
        ContentCard {
            width: 340
            height: 60
            StyledText { text: "A content card"; color: Theme.colors.textPrimary }
        }
        ContentCard {
            width: 340
            height: 60
            outlined: true
            borderColor: Theme.colors.border
            color: Theme.colors.subtleFill
            StyledText { text: "Outlined on another fill"; color: Theme.colors.textPrimary }
        }
        Column {
            width: 340
            spacing: 6
            LinkPickerTile { width: 340; iconName: "work"; iconColor: "#3D7FC4"; title: "Quarterly plan"; selected: true }
            LinkPickerTile { width: 340; iconName: "book"; iconColor: "#E8922A"; title: "Reading list"
                subtitle: "Knowledge page" }
        }
    }

    Grid {
        x: 730
        y: 24
        columns: 3
        spacing: 12
        ContentPreviewCard {
            width: 200; height: 200
            title: "Trip to the coast"
            iconName: "beach_access"
            body: "Pack light: two shirts, a jacket for the evenings, the camera and the charger. Book the ferry before Friday, and ask about bikes at the hostel; the coastal path is long."
        }
        ContentPreviewCard {
            width: 200; height: 200
            title: "Short note"
            iconName: "edit_note"
            body: "Milk, eggs."
            iconColor: "#9B6DCA"
        }
        ContentPreviewCard {
            width: 200; height: 200
            title: "Centred tile without a body"
            iconName: "star"
            centered: true
        }
        ReorderableGridCard {
            width: 200; height: 120
            cardId: "r1"
            ContentPreviewCard { anchors.fill: parent; title: "Drag me"; iconName: "flag" }
        }
        AddContentCard { width: 200; height: 120 }
    }

    Rectangle {
        x: 730
        y: 380
        width: 300
        height: 500
        radius: 24
        color: Theme.colors.background
        border.width: 1
        border.color: Theme.colors.border
        LinkMultiSelectBody {
            anchors.fill: parent
            title: "Tags"
            searchHint: "Search tags..."
            emptyText: "No tags"
            noMatchText: "No tags found"
            iconName: "sell"
            items: root.tagItems
            selection: ["t2"]
            russian: false
        }
    }
    Rectangle {
        x: 1050
        y: 380
        width: 330
        height: 420
        radius: 24
        color: Theme.colors.background
        border.width: 1
        border.color: Theme.colors.border
        IconMenuSheet {
            anchors.fill: parent
            selectedIcon: "work"
            showHandle: false
            colorCallback: color => {}
            currentColor: "#3D7FC4"
            russian: false
        }
    }
    Rectangle {
        x: 1050
        y: 820
        width: 240
        height: 70
        radius: 12
        color: Theme.colors.menuSurface
        ColorMenu { anchors.fill: parent; current: "#00C853" }
    }
}
