import QtQuick
import QtTest
import Quelta.Shared
import Quelta.Timeline
import Quelta.TimelineTest

// Pills drawn through a pill layer look as the same pills drawn by their own nodes: the scene holds two
// copies of one group of cards, on the left below a layer and on the right below a plain item, and each
// case changes both the same way before the halves are compared pixel for pixel.
Item {
    id: scene
    width: 820
    height: 200

    component Cards: Item {
        property alias group: group
        property alias first: first
        property alias second: second
        property alias third: third
        anchors.fill: parent

        Item {
            id: group
            x: 20.25
            y: 12.75
            width: 300
            height: 150

            TimelinePillCard {
                id: first
                x: 10.5
                width: 120
                height: 38
                title: "Standup"
                icon: "check_circle"
                progress: 0.4
                animated: false
            }
            // Over the first card, its title spilling out of a narrow pill.
            TimelinePillCard {
                id: second
                x: 60.5
                y: 20.5
                width: 24
                height: 38
                title: "Spills out of a narrow pill"
                icon: "alarm"
                maxContentWidth: 160
                color: "#7b61ff"
                animated: false
            }
            // Past the group's right edge, where a clip on the group cuts it.
            TimelinePillCard {
                id: third
                x: 200
                y: 60.25
                width: 180
                height: 38
                title: "Ends at the right"
                icon: "check_circle"
                alignEnd: true
                progress: 1
                animated: false
            }
        }
    }

    Component {
        id: halvesComponent
        Item {
            property alias pillLayer: layer
            property alias layered: layered
            property alias plain: plain
            property alias leftHalf: leftHalf
            property alias rightHalf: rightHalf
            anchors.fill: parent

            Item {
                id: leftHalf
                width: 400
                height: 200
                clip: true
                TimelinePillLayer {
                    id: layer
                    anchors.fill: parent
                    Cards { id: layered }
                }
            }
            Item {
                id: rightHalf
                x: 410
                width: 400
                height: 200
                clip: true
                Cards { id: plain }
            }
        }
    }

    TestCase {
        name: "PillLayer"
        when: windowShown

        function sameHalves(halves) {
            verify(Frames.drawn(halves))
            const a = grabImage(halves.leftHalf)
            const b = grabImage(halves.rightHalf)
            return a.equals(b)
        }

        function test_drawsAsTheFacesOwnNodes_data() {
            return [
                { tag: "as laid out", change: cards => {} },
                { tag: "a translucent group", change: cards => { cards.group.opacity = 0.5 } },
                { tag: "a squeezed group", change: cards => { cards.group.scale = 0.96 } },
                { tag: "a clipping group", change: cards => { cards.group.clip = true } },
                { tag: "a card moved behind another", change: cards => { cards.second.z = -1 } },
                { tag: "a card moved", change: cards => { cards.first.x = 150.25; cards.third.y = 100 } },
                // More changes than faces before a frame: the layer places them all again at once.
                { tag: "every card moved twice", change: cards => {
                    for (const card of [cards.first, cards.second, cards.third]) {
                        card.x += 7.5
                        card.y += 3.25
                    }
                } },
                { tag: "a card resized", change: cards => { cards.first.width = 60 } },
                { tag: "a new title", change: cards => { cards.first.title = "Quarterly planning review" } },
                { tag: "a new colour", change: cards => { cards.third.color = "#e5484d" } },
                { tag: "a hidden card", change: cards => { cards.second.visible = false } },
                { tag: "a hidden card's own face", change: cards => { cards.second.pillItem.opacity = 0 } },
            ]
        }

        function test_drawsAsTheFacesOwnNodes(data) {
            const halves = createTemporaryObject(halvesComponent, scene)
            verify(halves)
            compare(halves.pillLayer.faceCount, 3)
            verify(sameHalves(halves), "the first frame")
            data.change(halves.layered)
            data.change(halves.plain)
            verify(sameHalves(halves), "after the change")
        }

        // A card hidden and shown again, or a group hidden, comes back as it was.
        function test_hiddenAndShownAgain() {
            const halves = createTemporaryObject(halvesComponent, scene)
            verify(Frames.drawn(halves))
            for (const cards of [halves.layered, halves.plain])
                cards.group.visible = false
            verify(sameHalves(halves))
            for (const cards of [halves.layered, halves.plain]) {
                cards.group.visible = true
                cards.first.visible = false
            }
            verify(sameHalves(halves))
            for (const cards of [halves.layered, halves.plain])
                cards.first.visible = true
            verify(sameHalves(halves))
        }

        // A card that leaves the layer draws itself; one that comes under it gives its drawing to the layer; a
        // card destroyed under it is no longer drawn.
        function test_cardsComeAndGo() {
            const halves = createTemporaryObject(halvesComponent, scene)
            verify(Frames.drawn(halves))
            halves.layered.second.parent = halves.plain.group
            halves.plain.second.parent = halves.layered.group
            compare(halves.pillLayer.faceCount, 3)
            verify(sameHalves(halves), "swapped")

            // An ancestor moved out of the layer takes its faces along.
            halves.layered.group.parent = halves.rightHalf
            halves.plain.group.parent = halves.pillLayer
            compare(halves.pillLayer.faceCount, 3)
            verify(sameHalves(halves), "groups swapped")

            halves.plain.first.destroy()
            halves.layered.first.destroy()
            tryCompare(halves.pillLayer, "faceCount", 2)
            verify(sameHalves(halves), "a card destroyed")
        }

        // The layer goes before its faces, and faces before the layer, with frames between.
        function test_destroyedInEitherOrder() {
            const first = createTemporaryObject(halvesComponent, scene)
            verify(Frames.drawn(first))
            first.pillLayer.destroy()
            verify(Frames.drawn(first))

            const second = createTemporaryObject(halvesComponent, scene)
            verify(Frames.drawn(second))
            second.layered.destroy()
            tryCompare(second.pillLayer, "faceCount", 0)
            verify(Frames.drawn(second))
        }
    }
}
