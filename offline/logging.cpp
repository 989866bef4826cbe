/*
 * Defines the offline log category, showing warnings and above by default.
 */
#include "logging.h"

Q_LOGGING_CATEGORY(lcOffline, "tafsir.offline", QtWarningMsg)
