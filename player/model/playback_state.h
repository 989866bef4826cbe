#pragma once

// What a player is doing, as the engine reports it to the control bar and
// to the desktop.

#include "picture_plan.h"

#include <QMetaType>
#include <QSize>
#include <QString>

namespace player {

enum class Status {
    Idle,       // nothing opened yet
    Connecting, // a location was opened and nothing has arrived yet; waitSeconds tells how long
    Buffering,  // waiting for data (after a seek or a stall); bufferingPercent tells how far
    Playing,
    Paused,
    Stopped,    // the user stopped it
    Finished,   // played to its end
    EndedEarly, // the stream ended before the media did
    Failed,     // could not be played; fault tells why
};

enum class Fault {
    None,
    NotFound,              // the server has no such file (404, 410)
    Forbidden,             // the server refuses the file (401, 403)
    ServerError,           // the server failed (5xx)
    ConnectionRefused,     // nothing listens at the address
    UnknownHost,           // the host name does not resolve
    Certificate,           // the https certificate is not trusted
    CertificateExpired,    // ... has expired or is not valid yet
    CertificateSelfSigned, // ... is signed by itself
    CertificateWrongHost,  // ... is for another address
    UnsupportedMedia,      // the data is no media mpv can play
    Network,               // another network or server failure
    TooSlow,               // the server sent too little to ever start playing
    EngineUnavailable,     // the playback engine could not start
};

struct PlaybackState
{
    Status status = Status::Idle;
    Fault fault = Fault::None;
    int bufferingPercent = 0;
    int waitSeconds = 0;   // whole seconds spent connecting so far
    double position = 0.0; // seconds
    double duration = 0.0; // seconds; 0 while unknown
    int volume = 50;       // 0 to 100
    bool muted = false;
    double speed = 1.0;    // playback speed, pitch kept
    bool hasVideo = false; // a picture of the open file is decoded
    // The picture's size as shown (after its filters and its pixels'
    // shape), which the video area fits it into; invalid while unknown.
    QSize pictureSize;
    // The open file plays a picture: known from the moment it is open,
    // before its first picture is decoded.
    bool videoChosen = false;
    // The open file can be sought in: false for an endless stream, and
    // while nothing is open.
    bool seekable = false;
    // The user paused: shown as Paused once the file is open; while it is
    // connecting, the pause holds and the file opens paused.
    bool paused = false;
    // Why the file's picture is not decoded, and its size: such a file plays
    // as sound only. None and an invalid size for any other file.
    PictureRefusal pictureRefusal = PictureRefusal::None;
    QSize refusedPicture;
    // The sound server went away while this player played: its sound goes
    // nowhere until the server is back.
    bool soundLost = false;
    QString title;
    // The location this state is of, as handed to the core (trimmed); empty
    // before the first choice.
    QString location;
    // Where this file opened: the place kept from an earlier sitting, in
    // seconds; 0 when it opened at its start.
    double resumedFrom = 0.0;
    // The location plays from a copy kept on disk rather than from its host.
    bool keptCopy = false;

    bool operator==(const PlaybackState &) const = default;
};

} // namespace player

Q_DECLARE_METATYPE(player::PlaybackState)
