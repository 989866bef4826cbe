#pragma once

// The logging category of the player's libmpv side: loading it, making cores ("tafsir.player.mpv"):
// warnings only unless QT_LOGGING_RULES asks for more.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcMpv)
