#pragma once

// The words of a PDF as poppler's pdftotext reads them back ("-bbox"): their text
// and boxes in points, grouped into the lines of each page.

#include <QList>
#include <QProcess>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QXmlStreamReader>

#include <algorithm>

namespace velmora {

struct PdfWord {
    int page = 0;
    QRectF box;
    QString text;
};

struct PdfText {
    QList<QSizeF> pages;
    QList<PdfWord> words;
    QString error; // empty when pdftotext read the file

    // The words of each line, left to right: words of a page whose boxes share
    // most of their height.
    QList<QList<PdfWord>> lines() const
    {
        QList<QList<PdfWord>> result;
        for (const PdfWord& word : words) {
            auto line = std::find_if(result.begin(), result.end(), [&word](const QList<PdfWord>& candidate) {
                const PdfWord& first = candidate.constFirst();
                const qreal shared =
                    std::min(first.box.bottom(), word.box.bottom()) - std::max(first.box.top(), word.box.top());
                return first.page == word.page && shared > 0.5 * std::min(first.box.height(), word.box.height());
            });
            if (line == result.end())
                result.append({word});
            else
                line->append(word);
        }
        for (QList<PdfWord>& line : result)
            std::sort(line.begin(), line.end(),
                      [](const PdfWord& a, const PdfWord& b) { return a.box.left() < b.box.left(); });
        return result;
    }

    // The text of each line, its words joined without spaces.
    QStringList lineTexts() const
    {
        QStringList texts;
        for (const QList<PdfWord>& line : lines()) {
            QString text;
            for (const PdfWord& word : line)
                text += word.text;
            texts.append(text);
        }
        return texts;
    }

    bool contains(const QString& text) const
    {
        const QStringList texts = lineTexts();
        return std::any_of(texts.begin(), texts.end(), [&text](const QString& line) { return line.contains(text); });
    }

    int count(const QString& text) const
    {
        int found = 0;
        for (const QString& line : lineTexts())
            found += int(line.count(text));
        return found;
    }
};

inline PdfText readPdfWords(const QString& pdfPath)
{
    PdfText result;
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdfPath, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(120000) || pdftotext.exitStatus() != QProcess::NormalExit ||
        pdftotext.exitCode() != 0) {
        result.error = QStringLiteral("pdftotext failed: ") + pdftotext.errorString() +
                       QString::fromUtf8(pdftotext.readAllStandardError());
        return result;
    }
    QXmlStreamReader xml(pdftotext.readAllStandardOutput());
    auto number = [&xml](const char* name) { return xml.attributes().value(QLatin1StringView(name)).toDouble(); };
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"page") {
            result.pages.append(QSizeF(number("width"), number("height")));
        } else if (xml.name() == u"word") {
            PdfWord word;
            word.page = int(result.pages.size()) - 1;
            word.box = QRectF(QPointF(number("xMin"), number("yMin")), QPointF(number("xMax"), number("yMax")));
            word.text = xml.readElementText();
            result.words.append(word);
        }
    }
    if (xml.hasError())
        result.error = QStringLiteral("pdftotext output unreadable: ") + xml.errorString();
    return result;
}

// Words whose characters a reader cannot read: neighbouring words of a line whose
// boxes overlap, and runs of Chinese characters narrower than their characters
// (pdftotext puts characters drawn on top of each other into one box too narrow
// for them) or drawn too small to read (a font without a strike at the printer's
// resolution).
inline QStringList unreadableWords(const PdfText& text)
{
    constexpr qreal tolerance = 0.5;      // points
    constexpr qreal smallestReadable = 6; // points of box height
    QStringList found;
    for (const QList<PdfWord>& line : text.lines()) {
        for (qsizetype i = 1; i < line.size(); ++i) {
            if (line[i].box.left() < line[i - 1].box.right() - tolerance)
                found << line[i - 1].text + QStringLiteral(" | ") + line[i].text;
        }
        for (const PdfWord& word : line) {
            qsizetype wide = 0; // characters of the Unified Ideographs
            for (const QChar c : word.text)
                wide += c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF;
            if (wide == 0)
                continue;
            // A CJK character's advance is the font's size, near the box's height.
            if (word.box.height() < smallestReadable || word.box.width() < 0.7 * wide * word.box.height())
                found << word.text;
        }
    }
    return found;
}

} // namespace velmora
