#pragma once

// The episodes a viewer left part way, newest first, for the menus that go
// back to them: each found in the catalogue by its location and named by
// its surah or programme, its label and where it was left. Pure.

#include "history/place_book.h"
#include "offline/naming.h"

#include <QString>
#include <vector>

namespace series {

struct Continuing
{
    offline::Episode episode;
    double position = 0.0;
    qint64 changedMs = 0;
    // "الاسراء · 17 · 12:34".
    QString text;
};

inline constexpr int kMostContinuing = 10;

// The places left part way whose location the catalogue holds, newest
// first, at most `most`. An episode watched to its end and not opened
// since has no place and is not among them; one watched and then left part
// way again is.
std::vector<Continuing> continueList(const history::Places &places, int most = kMostContinuing);

// The window as the menu names it: a surah by its name alone ("الاسراء"),
// a programme by its title.
QString shortTitle(layout::WindowId window);

// The first entry of the catalogue whose location is `location` (trimmed);
// none for a location the catalogue does not hold.
std::optional<offline::Episode> episodeAt(const QString &location);

} // namespace series
