#pragma once

// What each reply of the core answers. Every asynchronous request to a core
// carries a number that its reply brings back; the number says which kind
// of request it was and, for some kinds, which one.

#include <QtGlobal>

namespace player {

enum class ReplyKind : quint8 {
    Observed, // a property change: its place in the engine's table, from one
    Command,  // any other command or setting: its errors are logged
    Load,     // a load, by its number
    Stop,     // a stop, by the number of the load that was latest then
    Poll,     // a property asked for by the end watch: its place in its table
    Tracks,   // the track list asked for by a hook, by the hook's id
    Length,   // the length asked for by a hook, by the hook's id
    Planned,  // a setting the hook made, by the hook's id
    Reread,   // an observed property read again after lost reports
    Setting,  // a setting the user owns (volume, mute, speed), by its Observed id
};

struct ReplyId
{
    ReplyKind kind = ReplyKind::Observed;
    quint64 value = 0;

    static constexpr int kKindShift = 56;
    static constexpr quint64 kValueMask = (quint64(1) << kKindShift) - 1;

    constexpr quint64 pack() const { return (quint64(kind) << kKindShift) | (value & kValueMask); }
    static constexpr ReplyId unpack(quint64 number)
    {
        return {ReplyKind(number >> kKindShift), number & kValueMask};
    }
};

} // namespace player
