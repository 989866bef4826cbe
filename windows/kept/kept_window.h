#pragma once

// The window of episodes kept to watch offline: one row for each, by its
// window and label, with its progress, speed and time left while it is
// fetched, and pause, resume and remove (cancel, for a fetch); below them
// "remove all", the room the kept files take, the room left on their disk
// and a button that opens their folder. Not one of the stored windows: a
// window of the program's own, on top of whichever stored one is shown.

#include <QHash>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace offline {
class Keeper;
struct KeptItem;
} // namespace offline

namespace windows {

class KeptRow;

// What a row says of a fetch's speed and time left ("1.5 MB/s · 2 min
// left"); pure, for the tests' tables.
QString speedText(double bytesPerSecond, qint64 secondsLeft);
QString sizeText(qint64 bytes);
// Why a fetch waits or stopped, in the person's words, from the fetch's
// own (kept for the tooltip and the log).
QString problemText(const QString &problem);

class KeptWindow : public QWidget
{
    Q_OBJECT

public:
    explicit KeptWindow(offline::Keeper *keeper, QWidget *parent = nullptr);

    // The row of a location; null when it has none.
    KeptRow *rowOf(const QString &location) const { return m_rows.value(location); }

signals:
    // Asks for the folder to be opened by the desktop's opener.
    void openFolderRequested(const QString &folder);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // What the rows show follows the list while the window is shown.
    void refresh();
    void askToRemoveAll();

    offline::Keeper *m_keeper;
    QVBoxLayout *m_list = nullptr;
    QLabel *m_empty = nullptr;
    QLabel *m_room = nullptr;
    QPushButton *m_removeAll = nullptr;
    QHash<QString, KeptRow *> m_rows;
};

// One kept episode in the window.
class KeptRow : public QWidget
{
    Q_OBJECT

public:
    KeptRow(offline::Keeper *keeper, const offline::KeptItem &item, QWidget *parent = nullptr);
    void show(const offline::KeptItem &item);

    QPushButton *pauseButton() const { return m_pause; }
    QPushButton *removeButton() const { return m_remove; }
    QString details() const;

private:
    offline::Keeper *m_keeper;
    QString m_location;
    QString m_name;
    QLabel *m_title = nullptr;
    QProgressBar *m_bar = nullptr;
    QLabel *m_details = nullptr;
    QPushButton *m_pause = nullptr;
    QPushButton *m_remove = nullptr;
    bool m_paused = false;
};

} // namespace windows
