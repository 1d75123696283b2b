import QtQuick
import Quelta.Theme
import Quelta.Navigation
import Quelta.Shell

// The application's view below the account scope: keeps proofreading in line with the settings, shows the
// main page, the restore banner while a first sync fills an empty store, and the start-up splash over
// everything. It is made anew after each account switch, so the splash plays again then.
//
// `content`, when given, is a full-window page (the router's page for a path outside the tabs) over the main
// page, which stays alive beneath it, hidden, so its tabs and their open pages are still there after it.
Item {
    id: app

    property var settings: null
    property var pages: null
    property var workspaces: null
    property var syncCoordinator: null
    property DesktopSessionStore sessionStore: null
    property var windowService: null
    property Component content: null
    readonly property alias splash: splash
    readonly property Item mainPage: pageLoader.item

    // The settings' language, else the system's when it is English or Russian, else English. The views
    // read it through Qt.uiLanguage.
    readonly property string uiLanguage: AppLocales.uiLanguageFor(app.settings && app.settings.language
                                                                  ? app.settings.language : "")
    onUiLanguageChanged: Qt.uiLanguage = app.uiLanguage
    Component.onCompleted: Qt.uiLanguage = app.uiLanguage

    ProofreadingSettingBridge {
        loaded: !!app.settings && app.settings.loaded !== false
        proofreadingEnabled: !app.settings || app.settings.proofreadingEnabled !== false
        language: app.settings && app.settings.language ? app.settings.language : ""
        spellCheckLanguages: app.settings && app.settings.spellCheckLanguages ? app.settings.spellCheckLanguages : []
    }

    AnimatedAppSplash {
        id: splash
        objectName: "appSplash"
        anchors.fill: parent

        RestoreDataBanner {
            anchors.fill: parent
            restoring: !!app.syncCoordinator && !!app.syncCoordinator.restoringData

            Loader {
                id: pageLoader
                anchors.fill: parent
                visible: !contentLoader.item
                sourceComponent: mainPageComponent
            }
            Loader {
                id: contentLoader
                objectName: "fullWindowPage"
                anchors.fill: parent
                sourceComponent: app.content
            }
        }
    }

    Component {
        id: mainPageComponent
        MainPage {
            objectName: "mainPage"
            settings: app.settings
            pages: app.pages
            workspaces: app.workspaces
            syncCoordinator: app.syncCoordinator
            sessionStore: app.sessionStore
            windowService: app.windowService
        }
    }

    // The window has no system frame: its edges resize it.
    WindowResizeEdges {
        anchors.fill: parent
    }
}
