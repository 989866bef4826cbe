/*
 * Defines the surfaces' logging category, enabled from warnings upward by default.
 */
#include "logging.h"

Q_LOGGING_CATEGORY(lcSurface, "tafsir.player.surface", QtWarningMsg)
