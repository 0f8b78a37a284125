#pragma once

#include <QString>

namespace velmora {

// A message that ends a sentence, ready to go where the sentence goes on: the
// final full stop (and any blank after it) is left off, so that a text built
// around it ("不能用 … 恢复:%2。") never says "。。".
inline QString withoutFinalFullStop(QString text)
{
    while (!text.isEmpty() && (text.back().isSpace() || text.back() == u'。'))
        text.chop(1);
    return text;
}

} // namespace velmora
