// Any option list text yields items without commas, and never more items than
// commas plus one.
#include "store/options.h"

#include <cstdint>
#include <cstdlib>

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype commas = text.count(u',');
    for (int n = 0; n <= 14; ++n) {
        const QString item = optionItemOf(text, n);
        if (item.contains(u','))
            std::abort();
        if (n > commas + 1 && !item.isEmpty())
            std::abort();
    }
    return 0;
}
