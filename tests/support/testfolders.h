#pragma once

#include "store/folders.h"

#include <QDir>
#include <QTemporaryDir>

namespace velmora {

// A throw-away set of system folders inside one temporary directory, so that no
// test touches the real user's folders.
class TestFolders {
public:
    TestFolders()
    {
        for (const char* name : {"program", "home-data", "tmp", "Desktop"})
            QDir(m_dir.path()).mkpath(QString::fromLatin1(name));
    }
    QString root() const { return m_dir.path() + QLatin1Char('/'); }
    SystemFolders folders() const
    {
        return {root() + QStringLiteral("program"), root() + QStringLiteral("home-data"),
                root() + QStringLiteral("tmp"), root() + QStringLiteral("Desktop")};
    }
    QString databasePath() const { return databaseFilePath(folders()); }

private:
    QTemporaryDir m_dir;
};

} // namespace velmora
