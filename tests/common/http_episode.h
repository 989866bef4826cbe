#pragma once

// The first entry of the catalogue whose location is plain http: a media
// server on 127.0.0.1 can serve it as its proxy, the one stand-in for the
// internet in tests of the whole application.

#include "catalogue/catalogue.h"
#include "resources/layouts/episode_layouts.h"

#include <QString>

namespace testing {

struct HttpEpisode
{
    layout::WindowId window;
    int index = -1;
    QString location; // as the catalogue holds it, blanks included
};

inline HttpEpisode firstHttpEpisode()
{
    for (const layout::EpisodeLayout &layout : layout::kEpisodeLayouts) {
        for (int i = 0; i < 200; ++i) {
            const auto location = catalogue::location(layout.id(), std::int16_t(i));
            if (location && location->substr(0, 7) == "http://")
                return {layout.id(), i,
                        QString::fromLatin1(location->data(), qsizetype(location->size()))};
        }
    }
    return {};
}

} // namespace testing
