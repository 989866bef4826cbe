#pragma once

// The one rule for every request of the kept episodes: a redirect is
// followed within http and https and from http to https, never from https
// to http (followsRedirect()).

#include "offline/fetch_rules.h"

#include <QNetworkReply>
#include <functional>

namespace offline {

// Follows the reply's redirects as the rule allows; for one it refuses,
// calls `refused` with where it was and where it was sent (the reply is
// then the caller's to end). The reply's own address is already the
// target when it asks, so the way it went is kept here.
inline void guardRedirects(QNetworkReply *reply, QObject *context,
                           std::function<void(const QUrl &from, const QUrl &to)> refused)
{
    QObject::connect(
        reply, &QNetworkReply::redirected, context,
        [reply, refused = std::move(refused), at = reply->request().url()](const QUrl &to) mutable {
            const QUrl from = at;
            at = to;
            if (followsRedirect(from, to))
                emit reply->redirectAllowed();
            else
                refused(from, to);
        });
}

} // namespace offline
