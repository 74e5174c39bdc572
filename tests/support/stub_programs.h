#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// The programs of this machine replaced for one test: while the object lives PATH names only a folder of its
// own, where each program added is a shell script under the program's name. A program not added is missing.
class StubPrograms
{
public:
    StubPrograms() : m_path(qgetenv("PATH")) { qputenv("PATH", m_bin.path().toLocal8Bit()); }
    ~StubPrograms() { qputenv("PATH", m_path); }
    StubPrograms(const StubPrograms &) = delete;
    StubPrograms &operator=(const StubPrograms &) = delete;

    // True when the script was written and may be run.
    bool add(const QString &name, const QByteArray &script)
    {
        QFile file(m_bin.path() + u'/' + name);
        if (!file.open(QIODevice::WriteOnly) || file.write("#!/bin/sh\n" + script + "\n") < 0)
            return false;
        file.close();
        return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

private:
    QTemporaryDir m_bin;
    QByteArray m_path;
};
