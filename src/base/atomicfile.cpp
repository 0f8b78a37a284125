#include "base/atomicfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace velmora {

bool writeFileWhole(const QString& path, const QByteArray& bytes, QString* error)
{
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // QSaveFile would replace a link by a file, but also writes through a link
    // when it falls back to writing in place; a link is never ours to follow.
    if (QFileInfo(path).isRelative())
        return fail(QCoreApplication::translate("Files", "没有可用的数据文件夹"));
    if (QFileInfo(path).isSymLink())
        return fail(QCoreApplication::translate("Files", "这是一个符号链接,不能写入"));
    QSaveFile file(path);
    // Never write in place: an interrupted write must not leave a cut file.
    file.setDirectWriteFallback(false);
    // Unbuffered: a full disk then fails the write itself, before the commit
    // could put an empty file in place of the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return fail(why);
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

bool fileHolds(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != bytes.size())
        return false;
    return file.readAll() == bytes;
}

} // namespace velmora
