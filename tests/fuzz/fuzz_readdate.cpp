// Any text read as a date gives either the earliest date (unreadable) or a real
// day whose key reads back as the same day.
#include "calendar/daykeys.h"

#include <cstdint>
#include <cstdlib>

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QDateTime date = readDate(text);
    if (!date.isValid() || date.time() != QTime(0, 0))
        std::abort();
    if (date == earliestDateTime())
        return 0;
    const QString key = dayKeyOf(date);
    if (readDate(key) != date || recordTimeOfKey(key) != date)
        std::abort();
    const int weekday = isoWeekday(date);
    if (weekday < 1 || weekday > 7)
        std::abort();
    (void)displayDateOfKey(key);
    return 0;
}
