/*
 * Tests how the interface language is chosen from a setting and the environment, and how that
 * setting is read from the settings file. environmentOf turns NAME=value strings into the reader
 * function that chooseLanguage takes, so each row fixes its own environment without touching the
 * process's.
 */
#include "store/interfacelanguage.h"
#include "store/settings.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using velmora::InterfaceLanguage;

// Registered so that the enum can serve as a QTest data column.
Q_DECLARE_METATYPE(velmora::InterfaceLanguage)

namespace {
// An environment of "NAME=value" entries.
velmora::EnvironmentReader environmentOf(const QStringList& entries)
{
    QHash<QString, QString> values;
    // Splits at the first '=' only: the name is what comes before it and the value is everything
    // after, so LANGUAGE= gives an empty value and a value that contains '=' stays whole.
    for (const QString& entry : entries)
        values.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    // The hash is captured by value, so the reader stays valid after this function returns; a name
    // not listed gives an empty QString.
    return [values](const char* name) { return values.value(QString::fromLatin1(name)); };
}
} // namespace

class TestInterfaceLanguage : public QObject {
    Q_OBJECT
private slots:
    void chosenLanguage_data();
    void chosenLanguage();
    void choiceReadFromSettingsFile_data();
    void choiceReadFromSettingsFile();
};

// By these rows, LANGUAGE is looked at first, then LC_ALL, LC_MESSAGES and LANG. An empty LANGUAGE
// is skipped, and only its first colon-separated entry counts. Only English locales give English,
// while C, POSIX, German or nothing set give Chinese. A setting of en or zh, in any letter case,
// overrides the environment, and an unknown or empty setting falls back to it.
void TestInterfaceLanguage::chosenLanguage_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<InterfaceLanguage>("expected");
    const auto en = InterfaceLanguage::English;
    const auto zh = InterfaceLanguage::Chinese;
    QTest::newRow("nothing set") << u"system"_s << QStringList{} << zh;
    QTest::newRow("LANG English") << u"system"_s << QStringList{u"LANG=en_US.UTF-8"_s} << en;
    QTest::newRow("LANG British") << u"system"_s << QStringList{u"LANG=en_GB"_s} << en;
    QTest::newRow("LANG Chinese") << u"system"_s << QStringList{u"LANG=zh_CN.UTF-8"_s} << zh;
    QTest::newRow("LANG C") << u"system"_s << QStringList{u"LANG=C"_s} << zh;
    QTest::newRow("LANG C.UTF-8") << u"system"_s << QStringList{u"LANG=C.UTF-8"_s} << zh;
    QTest::newRow("LANG POSIX") << u"system"_s << QStringList{u"LANG=POSIX"_s} << zh;
    QTest::newRow("LANG German") << u"system"_s << QStringList{u"LANG=de_DE.UTF-8"_s} << zh;
    QTest::newRow("LANGUAGE before LC_ALL") << u"system"_s << QStringList{u"LANGUAGE=en"_s, u"LC_ALL=C.UTF-8"_s} << en;
    QTest::newRow("LANGUAGE first entry counts")
        << u"system"_s << QStringList{u"LANGUAGE=zh_CN:en"_s, u"LANG=en_US.UTF-8"_s} << zh;
    QTest::newRow("LANGUAGE English first") << u"system"_s << QStringList{u"LANGUAGE=en_US:zh_CN"_s} << en;
    QTest::newRow("empty LANGUAGE skipped") << u"system"_s << QStringList{u"LANGUAGE="_s, u"LANG=en_US.UTF-8"_s} << en;
    QTest::newRow("LC_ALL before LANG") << u"system"_s << QStringList{u"LC_ALL=C"_s, u"LANG=en_US.UTF-8"_s} << zh;
    QTest::newRow("LC_MESSAGES before LANG")
        << u"system"_s << QStringList{u"LC_MESSAGES=en_US.UTF-8"_s, u"LANG=zh_CN.UTF-8"_s} << en;
    QTest::newRow("LC_ALL before LC_MESSAGES")
        << u"system"_s << QStringList{u"LC_ALL=zh_CN.UTF-8"_s, u"LC_MESSAGES=en_US.UTF-8"_s} << zh;
    QTest::newRow("setting zh over English system") << u"zh"_s << QStringList{u"LANGUAGE=en"_s} << zh;
    QTest::newRow("setting en over C") << u"en"_s << QStringList{u"LANG=C"_s} << en;
    QTest::newRow("setting en, nothing set") << u"EN"_s << QStringList{} << en;
    QTest::newRow("unknown setting follows system") << u"fr"_s << QStringList{u"LANG=en_US"_s} << en;
    QTest::newRow("empty setting follows system") << QString() << QStringList{u"LANG=zh_TW"_s} << zh;
}

void TestInterfaceLanguage::chosenLanguage()
{
    QFETCH(QString, choice);
    QFETCH(QStringList, environment);
    QFETCH(InterfaceLanguage, expected);
    QCOMPARE(velmora::chooseLanguage(choice, environmentOf(environment)), expected);
}

// Only language= inside the [interface] section counts; without it, the setting reads as system.
void TestInterfaceLanguage::choiceReadFromSettingsFile_data()
{
    QTest::addColumn<QByteArray>("fileText");
    QTest::addColumn<QString>("expected");
    QTest::newRow("English") << QByteArray("[interface]\nlanguage=en\n") << u"en"_s;
    QTest::newRow("Chinese") << QByteArray("[interface]\nlanguage=zh\n") << u"zh"_s;
    QTest::newRow("not set") << QByteArray("[database]\npassword=abc\n") << u"system"_s;
    QTest::newRow("other section") << QByteArray("[welcome]\nlanguage=en\n") << u"system"_s;
}

void TestInterfaceLanguage::choiceReadFromSettingsFile()
{
    QFETCH(QByteArray, fileText);
    QFETCH(QString, expected);
    // Each row writes its own temporary file, so Settings reads exactly the bytes given.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(u"Velmora.ini"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(fileText);
    file.close();
    QCOMPARE(velmora::Settings(path).interfaceLanguage(), expected);
}

QTEST_GUILESS_MAIN(TestInterfaceLanguage)
#include "tst_interfacelanguage.moc"
