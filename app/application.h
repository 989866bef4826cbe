#pragma once

// The running system: the window registry, the navigator, the link
// commands, the players' place on the desktop, and start-up, which creates
// and shows the home window and nothing else.

#include "navigator.h"
#include "offline_keeping.h"
#include "place_keeping.h"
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

private:
    // Made first, gone last: the windows' players note what they reached in it.
    PlaceKeeping m_places;
    // Made before the windows too: their players play its kept copies.
    OfflineKeeping m_offline;
    WindowRegistry m_registry;
    Navigator m_navigator;
};

// Keeps the heaps of the players' threads few; first thing in main(),
// before any thread starts.
void limitHeaps();

// Process-wide settings that must be in place before any window exists.
void prepareQtApplication();

} // namespace app
