/*
 * Turns mpv's error code for a failed file into the player's Fault.
 */
#include "mpv_faults.h"

#include <mpv/client.h>

namespace player {

Fault faultOf(int mpvError)
{
    switch (mpvError) {
    case MPV_ERROR_UNKNOWN_FORMAT:
    case MPV_ERROR_NOTHING_TO_PLAY:
        return Fault::UnsupportedMedia;
    // Every other code, zero included, counts as a network fault.
    default:
        return Fault::Network;
    }
}

} // namespace player
