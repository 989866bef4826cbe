#pragma once

// What an episode list shows beside an entry the viewer has been to: a
// mark drawn in the open list (the closed field and the entries' texts are
// left as they are), and a description a screen reader says with it.

#include <QIcon>
#include <QMetaType>
#include <QString>

namespace windows {

enum class EntryMark {
    None,
    Started, // left part way: it opens where it was left
    Watched, // watched to its end
};

// Drawn, not loaded: sharp at every scale factor.
QIcon markIcon(EntryMark mark);
// What a screen reader says of the mark; empty for none.
QString markDescription(EntryMark mark);

} // namespace windows

Q_DECLARE_METATYPE(windows::EntryMark)
