#pragma once

// Stands in for the desktop's URL opener in tests: install() puts a
// stand-in xdg-open first in PATH, which records every address the program
// hands it, one a line; opened() reads them back. The program starts the
// opener as it does on a desktop, as a program of its own.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QUrl>

namespace testing {

class UrlRecorder
{
public:
    ~UrlRecorder() { uninstall(); }

    bool install()
    {
        QFile script(m_folder.filePath(QStringLiteral("xdg-open")));
        if (!m_folder.isValid() || !script.open(QIODevice::WriteOnly))
            return false;
        script.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + record().toLocal8Bit() + "'\n");
        script.close();
        if (!script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            return false;
        if (m_savedPath.isNull())
            m_savedPath = qgetenv("PATH");
        qputenv("PATH", m_folder.path().toLocal8Bit() + ':' + m_savedPath);
        return true;
    }

    void uninstall()
    {
        if (!m_savedPath.isNull())
            qputenv("PATH", m_savedPath);
        m_savedPath = QByteArray();
    }

    // Every address opened since the last clear(), in order.
    QList<QUrl> opened() const
    {
        QFile file(record());
        QList<QUrl> urls;
        if (!file.open(QIODevice::ReadOnly))
            return urls;
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (!line.isEmpty())
                urls.append(QUrl::fromEncoded(line));
        }
        return urls;
    }

    void clear() { QFile::remove(record()); }

private:
    QString record() const { return m_folder.filePath(QStringLiteral("opened.txt")); }

    QTemporaryDir m_folder;
    QByteArray m_savedPath;
};

} // namespace testing
