// Any bytes read as an iCalendar file of holidays are either refused with a
// reason and no days, or give days in ascending order, each a real date of a
// holiday or a make-up workday.
#include "holidays/icsimport.h"

#include <cstdint>
#include <cstdlib>

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char*>(data), qsizetype(size));
    const IcsReadResult read = readHolidayIcs(content);
    if (read.ok == !read.error.isEmpty())
        std::abort();
    if (!read.ok) {
        if (!read.entries.isEmpty())
            std::abort();
        return 0;
    }
    if (read.entries.isEmpty() || read.occurrencesExamined < 0)
        std::abort();
    QDate previous;
    for (const HolidayEntry& entry : read.entries) {
        if (!entry.date.isValid() || (previous.isValid() && entry.date <= previous))
            std::abort();
        if (entry.kind != HolidayKind::Holiday && entry.kind != HolidayKind::Workday)
            std::abort();
        previous = entry.date;
    }
    return 0;
}
