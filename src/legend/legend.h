#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QString>
#include <array>

namespace velmora {

class Database;

// The eight attendance statuses as a set of labels shows them: a caption and a
// colour per status 1 to 8. The main window's legend is the live legend that
// every look-up reads; the day popup keeps a legend of its own, loaded from the
// table each time it opens.
class Legend : public QObject {
    Q_OBJECT
public:
    static constexpr int kStatusCount = 8;

    struct Entry {
        QString caption;
        QColor colour;
    };

    explicit Legend(QObject* parent = nullptr); // the initial captions and colours

    // The captions and colours the labels show before the stored legend is
    // loaded, and for statuses whose stored caption fails the length test.
    static std::array<Entry, kStatusCount> initialEntries();

    Entry entry(int status) const; // status 1..8
    void setEntry(int status, const Entry& entry);
    void setEntries(const std::array<Entry, kStatusCount>& entries);

    // White for a status text that does not read as a number from 1 to 8;
    // "3.7" reads as 3.
    QColor colourOfStatus(QStringView statusText) const;
    // The lowest status whose colour is exactly this one, or 0 when none is.
    int statusOfColour(const QColor& colour) const;
    QString captionOfStatus(int status) const;

signals:
    void changed();

private:
    std::array<Entry, kStatusCount> m_entries;
};

// A status text read as a decimal number from its start and truncated toward
// zero; a text without a number reads as 0.
int statusNumberOf(QStringView statusText);

// Whether a stored caption is long enough to be shown: more than one GBK byte.
bool captionPassesLengthTest(const QString& caption);

// Puts the stored rows of `colorset` onto a legend: each status whose stored
// caption passes the length test takes its caption and colour; the others keep
// what they showed.
void applyLegendRows(Database& database, Legend& legend);

// Puts the stored rows on the legend with applyLegendRows, then writes the status
// images from it (writeStatusImages). Returns whether every image is in place; a
// file that cannot be written is named in *imageProblem.
bool refreshLegend(Database& database, Legend& legend, const QString& dataFolder, QString* imageProblem = nullptr);

// The image the report shows for status 0..8 of the legend: 0 is the built-in
// blank image, 1..8 picture the legend's caption and colour.
QImage statusImage(const Legend& legend, int status);

// Writes image 0..8 of the legend into the data folder, each only when its file
// does not already hold exactly that image: an empty, damaged or other database's
// image is made again, a matching one is left alone. Every file is written whole
// or not at all. Returns whether every file holds its image; *problem names the
// first that could not be written.
bool writeStatusImages(const Legend& legend, const QString& dataFolder, QString* problem = nullptr);

// The legend editor's save: stores the eight captions and colours in `colorset`
// in one transaction. Only once they are committed is the legend reloaded from
// the table and are the status images written from it. Returns whether the rows
// were committed (a failure has been reported and nothing else changed); an image
// that could not be written is named in *imageProblem.
bool saveLegend(Database& database, const std::array<Legend::Entry, Legend::kStatusCount>& entries, Legend& legend,
                const QString& dataFolder, QString* imageProblem);

// The path of the image of status 0..8 in the data folder.
QString legendImageFile(const QString& dataFolder, int status);

QColor noStatusColour(); // white

} // namespace velmora
