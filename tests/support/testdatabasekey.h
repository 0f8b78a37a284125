#pragma once

#include <QString>

namespace velmora {

// The key the program opens its file with unless Velmora.ini names another.
inline const QString kTestDatabaseKey = QStringLiteral("470586");

} // namespace velmora
