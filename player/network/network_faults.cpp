/*
 * Maps what a probe request met, whether an HTTP status, a Qt network error or a list of TLS
 * errors, onto a single Fault; the three functions keep no state and may be called in any order.
 */
#include "network_faults.h"

#include <algorithm>

namespace player {

Fault faultOfHttpStatus(int status)
{
    // The named statuses are tested before the wider ranges, so 404 gives NotFound while 418 falls
    // to Network; 206 or 302 gives None.
    if (status == 403 || status == 401)
        return Fault::Forbidden;
    if (status == 404 || status == 410)
        return Fault::NotFound;
    if (status >= 500 && status <= 599)
        return Fault::ServerError;
    if (status >= 400 && status <= 499)
        return Fault::Network;
    return Fault::None;
}

Fault faultOfNetworkError(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::NoError:
        return Fault::None;
    case QNetworkReply::HostNotFoundError:
        return Fault::UnknownHost;
    case QNetworkReply::ConnectionRefusedError:
        return Fault::ConnectionRefused;
    case QNetworkReply::SslHandshakeFailedError:
        return Fault::Certificate;
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::AuthenticationRequiredError:
        return Fault::Forbidden;
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::ContentGoneError:
        return Fault::NotFound;
    case QNetworkReply::InternalServerError:
    case QNetworkReply::ServiceUnavailableError:
    case QNetworkReply::UnknownServerError:
        return Fault::ServerError;
    // Any other Qt error, timeouts included, counts as a plain network fault.
    default:
        return Fault::Network;
    }
}

Fault faultOfSslErrors(const QList<QSslError::SslError> &errors)
{
    const auto has = [&errors](std::initializer_list<QSslError::SslError> kinds) {
        return std::any_of(kinds.begin(), kinds.end(),
                           [&errors](QSslError::SslError kind) { return errors.contains(kind); });
    };
    if (errors.isEmpty())
        return Fault::None;
    // Checked in this order, so an expired certificate that also names another host gives
    // CertificateExpired.
    if (has({QSslError::CertificateExpired, QSslError::CertificateNotYetValid}))
        return Fault::CertificateExpired;
    if (has({QSslError::HostNameMismatch}))
        return Fault::CertificateWrongHost;
    if (has({QSslError::SelfSignedCertificate}))
        return Fault::CertificateSelfSigned;
    return Fault::Certificate;
}

} // namespace player
