/*
 * Appends single CSV fields, byte for byte, to a std::string line. A field whose first byte could
 * start a formula gets a leading apostrophe. A field holding a comma, quote, CR or LF is wrapped
 * in quotes, with each inner quote doubled.
 */
#include "formats/csvfields.h"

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

void appendCsvField(std::string& line, QByteArrayView field)
{
    const bool guarded = looksLikeFormula(field);
    bool quoted = false;
    for (const char c : field) {
        if (c == ',' || c == '"' || c == '\r' || c == '\n') {
            quoted = true;
            break;
        }
    }
    if (!quoted) {
        if (guarded)
            line.push_back('\'');
        line.append(field.data(), size_t(field.size()));
        return;
    }
    line.push_back('"');
    // The apostrophe goes inside the opening quote, so =1,2 is written as "'=1,2".
    if (guarded)
        line.push_back('\'');
    qsizetype start = 0;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '"') {
            // Copies the text up to and including this quote, then writes the quote again, so a"b
            // becomes a""b inside the quotes.
            line.append(field.data() + start, size_t(i + 1 - start));
            line.push_back('"');
            start = i + 1;
        }
    }
    line.append(field.data() + start, size_t(field.size() - start));
    line.push_back('"');
}

} // namespace velmora
