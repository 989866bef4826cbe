#pragma once

// Every QTimer of the windows' thread that fires while a watch lives, by
// its object's name or class and its parent's: what wakes the process.

#include <QCoreApplication>
#include <QEvent>
#include <QStringList>
#include <QTimer>

namespace testing {

class TimerWatch : public QObject
{
public:
    TimerWatch() { QCoreApplication::instance()->installEventFilter(this); }
    ~TimerWatch() override { QCoreApplication::instance()->removeEventFilter(this); }

    const QStringList &fired() const { return m_fired; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Timer && qobject_cast<QTimer *>(watched)) {
            const QObject *parent = watched->parent();
            m_fired.append(QStringLiteral("%1 (%2 in %3)")
                               .arg(watched->objectName(),
                                    QString::fromLatin1(watched->metaObject()->className()),
                                    parent ? QString::fromLatin1(parent->metaObject()->className())
                                           : QStringLiteral("no parent")));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QStringList m_fired;
};

} // namespace testing
