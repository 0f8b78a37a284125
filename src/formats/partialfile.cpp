/*
 * Writes an output under a hidden unique name beside the target and renames it over the target
 * once it is whole, so the target holds either the old file or the whole new one.
 */
#include "formats/partialfile.h"

#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace velmora {

// The temporary lies in the target's folder, so the rename stays within one file system;
// QTemporaryFile fills the X's with a unique suffix when it opens.
PartialFile::PartialFile(const QString& target)
    : m_target(target), m_file(QFileInfo(target).absolutePath() + u"/."_s + QFileInfo(target).fileName() + u".XXXXXX"_s)
{
}

bool PartialFile::reserve(QString* reason)
{
    if (!m_file.open()) {
        *reason = m_file.errorString();
        return false;
    }
    m_file.close();
    return true;
}

bool PartialFile::publish(QString* reason)
{
    // A file replaced keeps its permissions; a new one gets the usual ones.
    mode_t mode = S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH;
    struct stat old {};
    // lstat does not follow a link. Only a regular file's permission bits pass on, so 0600 stays
    // 0600; anything else gets 0644.
    if (::lstat(QFile::encodeName(m_target).constData(), &old) == 0 && S_ISREG(old.st_mode))
        mode = old.st_mode & 07777;
    ::chmod(encodedName().constData(), mode);
    if (std::rename(encodedName().constData(), QFile::encodeName(m_target).constData()) != 0) {
        *reason = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

} // namespace velmora
