#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QColor>
#include <QString>

#include <cstdint>

// Helpers every Excel workbook of the program writes with: the longest text a
// cell takes, the colour of a fill, and the width a text wants in a column.

namespace velmora {

// The longest text a workbook cell or comment holds, in characters.
constexpr qsizetype kMaxCellChars = 32767;

// The text of a cell as UTF-8, cut to what a cell can hold.
QByteArray workbookCellText(const QString& text);
QByteArray workbookCellUtf8(QByteArrayView utf8);

// A colour as the workbook library takes it: 0xRRGGBB.
std::uint32_t workbookColour(const QColor& colour);

// The width a text takes in a cell, in characters of the default font: wide
// (CJK) characters count two; the widest line of several.
int workbookTextWidth(const QString& text);
// The same from UTF-8, without decoding it: every three- or four-byte character
// counts two.
int workbookUtf8Width(QByteArrayView utf8);

} // namespace velmora
