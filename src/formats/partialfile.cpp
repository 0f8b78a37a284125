#include "formats/partialfile.h"

#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

namespace velmora {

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
    QFile::setPermissions(m_file.fileName(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (std::rename(encodedName().constData(), QFile::encodeName(m_target).constData()) != 0) {
        *reason = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

} // namespace velmora
