#pragma once

// An episode the viewer asked to keep, as the list of kept episodes shows
// it: whether it is whole on disk or still being fetched, and how far.

#include <QList>
#include <QMetaType>
#include <QString>

namespace offline {

enum class KeptState {
    Waiting,  // its turn has not come, or it tries again after a fault
    Fetching, // bytes are arriving
    Paused,   // the person paused it
    Stopped,  // a fault it cannot get past alone: the person decides
    Kept,     // whole on disk
};

struct KeptItem
{
    QString location;
    int window = 0; // the window's number
    int index = -1; // the entry in its list
    // Relative to the folder of kept episodes.
    QString path;
    KeptState state = KeptState::Waiting;
    qint64 done = 0;   // bytes on disk
    qint64 total = -1; // the whole file's length; -1 while unknown
    double bytesPerSecond = 0;
    qint64 secondsLeft = -1; // -1 while unknown
    // Why it waits or stopped, in words; empty when nothing is wrong.
    QString problem;
    qint64 addedMs = 0;

    bool isPending() const { return state != KeptState::Kept; }
};

using KeptItems = QList<KeptItem>;

} // namespace offline

Q_DECLARE_METATYPE(offline::KeptItem)
Q_DECLARE_METATYPE(offline::KeptItems)
