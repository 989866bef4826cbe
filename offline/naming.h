#pragma once

// What a kept episode is called: on disk, beside its own window's other
// episodes, and to the person. Every name comes from the catalogue (the
// window and the entry), never from the server. Pure.

#include "ids/window_id.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace offline {

// An entry of an episode window's list.
struct Episode
{
    layout::WindowId window;
    std::int16_t index = -1;

    friend bool operator==(const Episode &, const Episode &) = default;
};

// The entry's location as the catalogue holds it, trimmed; empty for an
// entry that has none.
QString locationOf(const Episode &episode);

// The window as the person reads it: its list's text without the drawn-out
// letters and runs of blanks ("سورة الاسراء").
QString windowTitle(layout::WindowId window);
// The entry's label, trimmed ("17").
QString episodeLabel(const Episode &episode);
// "سورة الاسراء · 17".
QString displayName(const Episode &episode);

// Where the episode is kept, relative to the folder of kept episodes: a
// folder named after its window and a file after its label, with the
// location's own extension ("سورة الاسراء/17.mp3"); a label that the
// window lists twice carries the entry's place in the list as well. Empty
// for an entry without a location.
QString keptPath(const Episode &episode);

// The number a window is stored by, and back.
inline int windowNumber(layout::WindowId window)
{
    return window.number();
}
std::optional<layout::WindowId> windowOfNumber(int number);

} // namespace offline
