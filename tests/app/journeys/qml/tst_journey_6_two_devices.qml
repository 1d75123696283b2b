import QtQuick
import QtTest
import Quelta.App
import Quelta.Theme

JourneyCase {
    id: journey
    name: "Journeys"

    function test_6_twoDevicesMeetOverTheCloudAndTheLocalNetwork() {
        const origin = host.startCloudServer()
        // Multicast DNS on loopback at a port of this run: other tests browse loopback too.
        const discoveryPort = 20000 + Math.floor(Math.random() * 40000)
        verify(secondDevice.start(), "the second device started")

        // One account on two devices: registered on the first, signed in to on the second.
        startSyncingDevice(origin, discoveryPort)
        registerAccount("Dana", "dana@example.test", "a long password")
        shoot("j6_01_first_registered")
        onSecond("startSyncingDevice", [origin, discoveryPort])
        onSecond("shoot", ["j6_02_second_sign_in"])
        onSecond("signIn", ["dana@example.test", "a long password"])
        onSecond("shoot", ["j6_03_second_signed_in"])

        // A task made on either device appears on the other.
        const mine = createTask("Call the plumber", 100)
        onSecond("waitForTask", [mine, "Call the plumber"])
        onSecond("shoot", ["j6_04_second_sees_the_first_task"])
        const theirs = onSecond("createTask", ["Pay the rent", 260])
        waitForTask(theirs, "Pay the rent")
        shoot("j6_05_first_sees_the_second_task")

        // One page edited on both devices at once ends as one content on both.
        createPage("Trip", "Pack the tent")
        onSecond("openPage", ["Trip"])
        openPage("Trip")
        typeParagraph("Buy a map")
        onSecond("typeParagraph", ["Book the train"])
        leavePage()
        onSecond("leavePage")
        // Leaving saves through the store's worker, so the stores may still agree on the old content for
        // a moment: the devices have met only once they agree on content holding a typed paragraph.
        const typed = page => page.includes("Buy a map") || page.includes("Book the train")
        let here = ""
        let there = ""
        let met = false
        for (let round = 0; round < 90 && !met; ++round) {
            here = storedPage("Trip")
            there = onSecond("storedPage", ["Trip"])
            met = here === there && typed(here)
            if (!met)
                wait(1000)
        }
        verify(met, "one page content with a typed paragraph on both devices:\n" + here + "\n" + there)
        verify(here.includes("Pack the tent"), here)
        openPage("Trip")
        onSecond("openPage", ["Trip"])
        shoot("j6_06_first_page_converged")
        onSecond("shoot", ["j6_07_second_page_converged"])
        leavePage()
        onSecond("leavePage")

        // Two guests on one network pair by comparing a code, then share what they make.
        stopApp()
        onSecond("stopApp")
        startSyncingDevice("", discoveryPort)
        continueAsGuest()
        onSecond("startSyncingDevice", ["", discoveryPort])
        onSecond("continueAsGuest")
        syncOverLan()
        onSecond("syncOverLan")
        const code = pairWithOffered()
        shoot("j6_08_first_pairing_code")
        const shownThere = onSecond("pairWithOffered")
        onSecond("shoot", ["j6_09_second_pairing_code"])
        verify(/^\d{6}$/.test(code), code)
        compare(shownThere, code, "both devices show one code")
        onSecond("confirmPairing")
        confirmPairing()
        shoot("j6_10_first_paired")
        closeSyncSettings()
        onSecond("closeSyncSettings")
        const overLan = createTask("Water the plants", 160)
        onSecond("waitForTask", [overLan, "Water the plants"])
        onSecond("shoot", ["j6_11_second_sees_the_lan_task"])
        secondDevice.stop()
        verify(!secondDevice.running, "the second device ended")
    }
}
