#pragma once

// What the list of kept episodes asks of the network: fetch one file into
// its `.part` file, and ask the size of some. The requests go through Qt's
// network stack, which, with the libraries it brings (TLS, proxies), takes
// a few milliseconds and megabytes to load: it lives in a module of its
// own (offline/network), loaded when there is first something to fetch,
// not as the program starts. Both sides build against this header alone;
// nothing here is a QObject, so no meta-object is made twice.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

namespace offline {

struct FetchOrder
{
    QUrl url;
    QString finalPath;
    qint64 knownTotal = -1;
    QString validator;
};

enum class FetchEnd {
    Whole,   // renamed into place
    Cut,     // a passing fault: try again later
    Refused, // the server or this side refuses: the person decides
    Busy,    // another copy of the program fetches it
};

// What a fetch tells as it goes, on the thread that started it.
struct FetchReports
{
    std::function<void(qint64 bytesOnDisk, qint64 total)> progressed;
    // The whole file's length and the validator, learnt from the server.
    std::function<void(qint64 total, const QString &validator)> learnt;
    // Why the file started over, said once.
    std::function<void(const QString &why)> startedOver;
    // Always after start() returned; never after stop().
    std::function<void(FetchEnd end, const QString &problem)> ended;
};

class Transfer
{
public:
    virtual ~Transfer() = default;
    virtual void start() = 0;
    // Stops without a word: the `.part` file keeps what it has.
    virtual void stop() = 0;
};

class Transfers
{
public:
    virtual ~Transfers() = default;
    virtual std::unique_ptr<Transfer> fetch(const FetchOrder &order, FetchReports reports) = 0;
    // How many of the locations said their size (HEAD), and those sizes' sum.
    virtual void askSizes(const QStringList &locations,
                          std::function<void(int known, qint64 bytes)> answer) = 0;
};

// Makes the transfers of a worker, on its thread; null with `error` set
// when the network's module cannot be loaded.
using MakeTransfers = std::function<std::unique_ptr<Transfers>(QString *error)>;

inline QString partPathOf(const QString &finalPath)
{
    return finalPath + QStringLiteral(".part");
}

// The module's file, looked for along the program's library search path,
// and the function it exports that makes the transfers.
inline constexpr char kTransfersModule[] = "libtafsir-fetches.so";
inline constexpr char kMakeTransfers[] = "tafsir_make_transfers";
using MakeTransfersFunction = Transfers *();

} // namespace offline
