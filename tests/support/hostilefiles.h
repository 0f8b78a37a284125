#pragma once

// Files and folders as a hostile world leaves them, for the tests of failures:
// a small file system that fills up, and files even root cannot change.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace velmora {

// A 64 KiB tmpfs mounted on a throw-away folder (needs root). fill() uses up its
// space, so every later write fails as on a full disk.
class SmallDisk {
public:
    explicit SmallDisk(int kib = 64)
    {
        m_mounted =
            QProcess::execute(QStringLiteral("mount"),
                              {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                               QStringLiteral("size=%1k").arg(kib), QStringLiteral("tmpfs"), m_dir.path()}) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_dir.path()});
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool isMounted() const { return m_mounted; }
    QString path() const { return m_dir.path() + QLatin1Char('/'); }
    void fill() const
    {
        QFile filler(path() + QStringLiteral(".filler"));
        if (!filler.open(QIODevice::WriteOnly))
            return;
        const QByteArray block(1024, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

// Makes a file or folder immutable (chattr +i) for its lifetime: root's writes
// fail too. isSet() is false where the file system has no such flag.
class Immutable {
public:
    explicit Immutable(const QString& path) : m_path(path)
    {
        m_set = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), m_path}) == 0;
    }
    ~Immutable() { release(); }
    Immutable(const Immutable&) = delete;
    Immutable& operator=(const Immutable&) = delete;
    void release()
    {
        if (m_set)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
        m_set = false;
    }
    bool isSet() const { return m_set; }

private:
    QString m_path;
    bool m_set = false;
};

} // namespace velmora
