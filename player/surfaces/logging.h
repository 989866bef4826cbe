#pragma once

// The logging category of the video surfaces ("tafsir.player.surface"): warnings only unless
// QT_LOGGING_RULES asks for more.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcSurface)
