#pragma once

// Stored texts are UTF-8 constants; Qt wants QString.

#include <QString>
#include <QStringList>
#include <string_view>

namespace layout {

// Arabic with proper joining and a real tatweel, from a font the set-up
// installs, rather than whatever fallback the machine happens to have.
// Noto Naskh Arabic is the installed face whose metrics let every stored
// caption and list text fit its stored box at scale factors 1, 1.5 and 2
// (measured against Noto Sans Arabic, its UI and condensed cuts, Kufi,
// DejaVu Sans and a dozen packaged Arabic faces); Noto Sans draws the rest.
inline QStringList textFamilies()
{
    return {QStringLiteral("Noto Sans"), QStringLiteral("Noto Naskh Arabic")};
}

inline QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace layout
