#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <string>

namespace velmora {

// Whether a spreadsheet would run this text as a formula: it starts with "=",
// "+", "-", "@", a tab or a carriage return.
bool looksLikeFormula(QByteArrayView field);

// Appends one CSV field (UTF-8) as RFC 4180 writes it: quoted when it holds a
// comma, a quote, CR or LF, quotes doubled. A field that looks like a formula
// gets a leading apostrophe first, so that a spreadsheet shows it as text.
void appendCsvField(std::string& line, QByteArrayView field);

} // namespace velmora
