#pragma once

// The overall progress of the fetches on the desktop's launcher: the
// com.canonical.Unity.LauncherEntry signal that Plasma's task manager and
// the common GNOME docks read. Quiet where no session bus is.

#include <QString>
#include <optional>

namespace offline {

class LauncherEntry
{
public:
    // The application as the desktop knows it: its .desktop file's name.
    explicit LauncherEntry(QString desktopFile);

    // Shows `progress` (0 to 1), or hides it; says nothing new when the
    // progress moved less than a percent.
    void show(std::optional<double> progress);

private:
    QString m_uri;
    std::optional<double> m_shown;
    bool m_said = false;
};

} // namespace offline
