/*
 * The history category, shown from warnings up unless QT_LOGGING_RULES asks for more.
 */
#include "logging.h"

Q_LOGGING_CATEGORY(lcHistory, "tafsir.history", QtWarningMsg)
