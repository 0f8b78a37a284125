#pragma once

#include <QByteArray>
#include <QString>

namespace velmora {

// Text leaves the program as GBK only in two places: the notice file and the
// report page. The report page is written with the GB18030 encoder, which gives
// the same bytes as GBK for every GBK character and keeps every other one.
QByteArray encodeGbk(const QString& text);
QByteArray encodeGb18030(const QString& text);
QString decodeGb18030(const QByteArray& bytes);

// Length of a text as the old GBK program counted it: 1 byte for an ASCII
// character, 2 for any other character.
int gbkByteLength(QStringView text);

} // namespace velmora
