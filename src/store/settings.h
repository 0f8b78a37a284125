#pragma once

#include <QSettings>
#include <QString>

namespace velmora {

// The program's typed settings, kept in "Velmora.ini" beside the database.
// Values the old program built in (the database password, the web addresses)
// live here with the same defaults; nothing else reads QSettings.
class Settings {
public:
    explicit Settings(const QString& iniPath);

    QString databasePassword() const;
    QString helpPageUrl() const;
    QString homePageUrl() const;
    QString moreSoftwareUrl() const;

    void setDatabasePassword(const QString& password);
    void setHelpPageUrl(const QString& url);
    void setHomePageUrl(const QString& url);
    void setMoreSoftwareUrl(const QString& url);

    // Writes every setting that is missing from the file with its default, so a user
    // can see and change them. Returns false when the file cannot be written.
    bool writeDefaults();

    QString filePath() const { return m_settings.fileName(); }

private:
    QString value(const QString& key, const QString& fallback) const;
    QSettings m_settings;
};

} // namespace velmora
