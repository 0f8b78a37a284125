#pragma once

#include <QSettings>
#include <QString>

#include <optional>

namespace velmora {

// The program's typed settings, kept in "Velmora.ini" beside the database.
// Values the old program built in (the database password, the web addresses)
// live here with the same defaults; nothing else reads QSettings.
class Settings {
public:
    explicit Settings(const QString& iniPath);

    // The database key exactly as the file holds it, or the built-in key when the
    // file holds none. Nothing when the file holds one that the INI format changes
    // on reading (a comma, backslash, quote, semicolon...): *problem then says so,
    // and no file may be opened or made with any other key.
    std::optional<QString> databaseKey(QString* problem) const;
    // The PostgreSQL server the data lives on ("[database] server=", a libpq
    // connection string as written); empty when the data is in the file. A
    // connection string that holds a password is refused: nothing, with
    // *problem naming the file, as passwords belong in ~/.pgpass.
    std::optional<QString> databaseServer(QString* problem) const;
    // Whether the INI format holds this key as one literal string.
    static bool isStorableKey(const QString& key);
    QString helpPageUrl() const;
    QString homePageUrl() const;
    QString moreSoftwareUrl() const;
    // The folder the daily backups go to, as the user set it ("[backup] folder");
    // empty when not set, and then the backups go beside the database.
    QString backupFolder() const;
    void setBackupFolder(const QString& folder);
    // The interface's language as the user chose it ("[interface] language"):
    // "zh", "en" or "system" (also when not set).
    QString interfaceLanguage() const;
    // Stores the choice at once; false when the file cannot be written.
    bool setInterfaceLanguage(const QString& choice);

    // Stores the key character for character; refuses (false, *problem) a key the
    // file could not give back exactly.
    bool setDatabasePassword(const QString& password, QString* problem = nullptr);
    void setHelpPageUrl(const QString& url);
    void setHomePageUrl(const QString& url);
    void setMoreSoftwareUrl(const QString& url);

    // Writes every setting that is missing from the file with its default, so a user
    // can see and change them. Returns false when the file cannot be written.
    bool writeDefaults();

    QString filePath() const { return m_settings.fileName(); }

private:
    QString value(const QString& key, const QString& fallback) const;
    // The text after "password=" in the [database] section, as written; nothing
    // when there is no such line.
    std::optional<QString> literalKeyInFile() const { return literalInDatabaseSection(QStringLiteral("password")); }
    // The text after "NAME=" in the [database] section, as written.
    std::optional<QString> literalInDatabaseSection(const QString& name) const;
    QSettings m_settings;
};

} // namespace velmora
