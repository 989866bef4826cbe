/*
 * Holds at most one main window per window id, in slot number()-1 of m_slots, and builds each one
 * from its layout the first time it is asked for. existing only looks up a slot, while window
 * fills an empty slot and emits created once for it. windows and players list what exists so far,
 * and the destructor stops every player before any window is released.
 */
#include "window_registry.h"

#include "catalogue/catalogue.h"
#include "logging.h"
#include "player/widgets/player_widget.h"
#include "resources/layouts/episode_layouts.h"
#include "resources/layouts/hub_layouts.h"
#include "windows/episode/episode_window.h"
#include "windows/hub/hub_window.h"

#include <QMainWindow>

namespace app {
namespace {

// Three hub ids get a hub window built from their own layout, and any id episodeLayoutOf
// recognises gets an episode window. Any other id gives null, which window() logs and returns.
std::unique_ptr<QMainWindow> createWindow(layout::WindowId id)
{
    if (id == layout::kHomeLayout.id())
        return std::make_unique<windows::HubWindow>(layout::kHomeLayout);
    if (id == layout::kSurahIndexLayout.id())
        return std::make_unique<windows::HubWindow>(layout::kSurahIndexLayout);
    if (id == layout::kProgrammesLayout.id())
        return std::make_unique<windows::HubWindow>(layout::kProgrammesLayout);
    if (const layout::EpisodeLayout *episode = layout::episodeLayoutOf(id))
        return std::make_unique<windows::EpisodeWindow>(*episode);
    return nullptr;
}

} // namespace

WindowRegistry::WindowRegistry(QObject *parent) : QObject(parent) {}

WindowRegistry::~WindowRegistry()
{
    // Players are stopped while every window still exists, because players() finds them by
    // searching the windows' children.
    for (player::PlayerWidget *player : players())
        player->stop();
    for (auto &slot : m_slots)
        slot.reset();
}

QMainWindow *WindowRegistry::existing(layout::WindowId id) const
{
    return id.isValid() ? m_slots[std::size_t(id.number() - 1)].get() : nullptr;
}

QMainWindow *WindowRegistry::window(layout::WindowId id)
{
    if (!id.isValid()) {
        qCWarning(lcApp) << "no such window:" << id.number();
        return nullptr;
    }
    // This is a reference into the slot, so the new window is stored in place; for example, id
    // number 5 uses slot 4.
    auto &held = m_slots[std::size_t(id.number() - 1)];
    if (!held) {
        held = createWindow(id);
        if (!held) {
            qCWarning(lcApp) << "cannot create window" << layout::nameOf(id);
            return nullptr;
        }
        emit created(held.get());
    }
    return held.get();
}

QList<QMainWindow *> WindowRegistry::windows() const
{
    QList<QMainWindow *> all;
    for (const auto &slot : m_slots) {
        if (slot)
            all << slot.get();
    }
    return all;
}

QList<player::PlayerWidget *> WindowRegistry::players() const
{
    QList<player::PlayerWidget *> all;
    for (QMainWindow *window : windows())
        all += window->findChildren<player::PlayerWidget *>();
    return all;
}

} // namespace app
