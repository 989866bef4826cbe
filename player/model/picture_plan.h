#pragma once

// How the picture of a file is shown, decided from its video track before
// decoding starts: turned upright as its rotation tag says, padded when its
// shape is too thin to be placed, or not decoded at all when its frames are
// far larger than any screen shows or in a format nothing here reads; and on
// how many threads it is decoded. Pure: the engine reads the track and
// carries out the plan.

#include <QByteArray>
#include <QSize>

namespace player {

struct VideoTrack
{
    QSize size;       // as stored, before rotation
    int rotation = 0; // degrees clockwise that the picture is turned to be upright
    // False when the file does not say in what format its picture is, or in
    // one nothing here knows: no decoder can read it.
    bool readable = true;

    bool operator==(const VideoTrack &) const = default;
};

// Why a file's picture is not decoded.
enum class PictureRefusal {
    None,
    TooLarge,
    Unreadable,
};

struct PicturePlan
{
    // When the picture is refused, the file plays as sound only.
    PictureRefusal refused = PictureRefusal::None;
    // The filter chain for the core's "vf" option; empty for none.
    QByteArray filters;
    // Threads for the video decoder; 0 leaves the choice to the decoder.
    int decoderThreads = 0;

    bool shown() const { return refused == PictureRefusal::None; }
};

// Frames with more pixels than 3840×2160 are not decoded: no screen the
// program runs on shows more, and decoding 8K in software takes more than a
// core and hundreds of MiB for each playing window.
constexpr qint64 kLargestPicture = qint64(3840) * 2160;

// A picture longer than this many times its width (or wider than this many
// times its height) is padded with black to that shape: scaled into a video
// area it would be less than a pixel thick, and the core then draws it at the
// area's edge instead of its middle.
constexpr int kMostElongated = 32;

// Pictures up to this many pixels (1024×576, standard definition, PAL's
// 720×576 included) are decoded on one thread. One core decodes them many
// times faster than they play, and each further thread of the decoder holds
// a copy of its state and frames of its own in flight: at 640×360, about
// 4.5 MiB and a frame of delay for the three threads a 2-core machine gets.
constexpr qint64 kLargestOnOneThread = qint64(1024) * 576;

PicturePlan planPicture(const VideoTrack &track);

} // namespace player
