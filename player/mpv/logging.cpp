/*
 * Defines the libmpv side's logging category, showing warnings and worse unless rules ask
 * otherwise.
 */
#include "logging.h"

Q_LOGGING_CATEGORY(lcMpv, "tafsir.player.mpv", QtWarningMsg)
