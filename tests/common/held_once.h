#pragma once

namespace testing {

// A condition that counts once it has held. The QTRY_ macros take their
// condition again after it first holds (twice more in Qt 6.4, failing at
// once if it then does not), which is wrong for a condition read from
// something that moves on by itself: a new recording of a sound server, a
// file the program rewrites every few seconds.
//     HeldOnce heard;
//     QTRY_VERIFY(heard([] { return frequencyOf(record(0.3)) > 430; }));
class HeldOnce
{
public:
    template <typename Check> bool operator()(Check check) { return m_held || (m_held = check()); }

private:
    bool m_held = false;
};

} // namespace testing
