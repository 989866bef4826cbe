#pragma once

// The running system: the window registry, the navigator, the link
// commands, the players' place on the desktop, and start-up, which creates
// and shows the home window and nothing else.

#include "continue_menus.h"
#include "navigator.h"
#include "offline_keeping.h"
#include "place_keeping.h"
#include "play_on.h"
#include "window_registry.h"

namespace app {

class Application
{
public:
    Application();
    ~Application();

    // Creates and shows Form1.
    void start();

    WindowRegistry &registry() { return m_registry; }
    Navigator &navigator() { return m_navigator; }
    PlaceKeeping &places() { return m_places; }
    OfflineKeeping &offline() { return m_offline; }
    PlayOn &playOn() { return m_playOn; }

private:
    // Made first, gone last: the windows' players note what they reached in it.
    PlaceKeeping m_places;
    // Made before the windows too: their players play its kept copies.
    OfflineKeeping m_offline;
    WindowRegistry m_registry;
    Navigator m_navigator;
    // The way through a series: back to what was left part way, and on to
    // the next episode by itself.
    ContinueMenus m_continue;
    PlayOn m_playOn;
};

// Keeps the heaps of the players' threads few; first thing in main(),
// before any thread starts.
void limitHeaps();

// Process-wide settings that must be in place before any window exists.
void prepareQtApplication();

} // namespace app
