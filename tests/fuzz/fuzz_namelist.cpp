// Any stored name list text splits into names without empty pieces or CR LF,
// and writing those names back gives a text that splits into the same names.
#include "roster/namelist.h"

#include <cstdint>
#include <cstdlib>

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList names = namesOf(text);
    for (const QString& name : names) {
        if (name.isEmpty() || name.contains(QLatin1String("\r\n")))
            std::abort();
    }
    const QString stored = nameListText(names);
    if (namesOf(stored) != names)
        std::abort();
    if (!names.isEmpty() && !stored.endsWith(QLatin1String("\r\n")))
        std::abort();
    const QString added = withNameAdded(text, QStringLiteral("新人"));
    if (namesOf(added) != names + QStringList{QStringLiteral("新人")})
        std::abort();
    return 0;
}
