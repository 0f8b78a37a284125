/*
 * Writes single CSV fields onto a QByteArray line. looksLikeFormula checks only the first byte,
 * and appendCsvField uses that check to put an apostrophe before the text; it then quotes the
 * field, doubling each inner quote, when the field holds a comma, quote, CR or LF.
 */
#include "export/csvfields.h"

namespace velmora {

bool looksLikeFormula(QByteArrayView field)
{
    if (field.isEmpty())
        return false;
    switch (field.front()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
        return true;
    default:
        return false;
    }
}

void appendCsvField(QByteArray& line, QByteArrayView field)
{
    const bool guarded = looksLikeFormula(field);
    bool quoted = false;
    for (const char c : field) {
        // One such byte is enough to force quoting, so the scan stops at the first one.
        if (c == ',' || c == '"' || c == '\r' || c == '\n') {
            quoted = true;
            break;
        }
    }
    if (!quoted) {
        if (guarded)
            line.append('\'');
        line.append(field);
        return;
    }
    line.append('"');
    if (guarded)
        line.append('\'');
    // Each quote is copied along with the text before it and then written once more, so a"b
    // becomes "a""b".
    qsizetype start = 0;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '"') {
            line.append(field.sliced(start, i + 1 - start));
            line.append('"');
            start = i + 1;
        }
    }
    line.append(field.sliced(start));
    line.append('"');
}

} // namespace velmora
