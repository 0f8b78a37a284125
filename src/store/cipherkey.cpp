#include "cipherkey.h"

#include <QCryptographicHash>
#include <QHash>
#include <QLoggingCategory>
#include <QMutex>

#include <sqlcipher/sqlite3.h>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <atomic>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcStore)

namespace velmora {
namespace {

// SQLCipher 3's key derivation: PBKDF2-HMAC-SHA1 over a 16-byte salt, a 256-bit
// key for AES-256.
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
constexpr int kDefaultKdfRounds = 64000;
// Keys of more files than a run meets are not kept for ever.
constexpr qsizetype kMaxKeptKeys = 32;

std::atomic<bool> g_deriveKeys{true};
std::atomic<int> g_derivedCount{0};

QMutex g_keysMutex;
// The raw-key text ("x'…'") by a digest of password and salt, so that the map
// holds no password.
QHash<QByteArray, QByteArray>& keptKeys()
{
    static QHash<QByteArray, QByteArray> keys;
    return keys;
}

// The salt, read through the engine's own handle: opening the file a second time
// and closing it would drop the process's locks on it.
std::optional<QByteArray> fileSalt(sqlite3* db)
{
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods)
        return std::nullopt;
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK || size < kSaltBytes)
        return std::nullopt;
    QByteArray salt(kSaltBytes, '\0');
    if (file->pMethods->xRead(file, salt.data(), kSaltBytes, 0) != SQLITE_OK)
        return std::nullopt;
    return salt;
}

// The first value a pragma answers, empty when it answers nothing.
QByteArray pragmaValue(sqlite3* db, const char* pragma)
{
    sqlite3_stmt* stmt = nullptr;
    QByteArray value;
    if (sqlite3_prepare_v2(db, pragma, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    return value;
}

// SQLCipher 3 derives with PBKDF2-HMAC-SHA1 whatever its settings; later
// versions may use other hashes, so they get the password.
bool engineDerivesLikeThis(sqlite3* db)
{
    static const bool same = pragmaValue(db, "PRAGMA cipher_version").startsWith("3.");
    return same;
}

// The engine's rounds, asked once: a build of it with other defaults gets keys
// made with its own count (and, were the algorithm other, the fallback below).
int engineKdfRounds(sqlite3* db)
{
    static const int rounds = [db] {
        const int value = pragmaValue(db, "PRAGMA cipher_default_kdf_iter").toInt();
        return value > 0 ? value : kDefaultKdfRounds;
    }();
    return rounds;
}

// The raw-key text ("x'…'") for the password and salt.
std::optional<QByteArray> rawKeyFor(sqlite3* db, const QByteArray& password, const QByteArray& salt)
{
    QCryptographicHash digest(QCryptographicHash::Sha256);
    digest.addData(password);
    digest.addData(salt);
    const QByteArray id = digest.result();
    {
        QMutexLocker lock(&g_keysMutex);
        const auto kept = keptKeys().constFind(id);
        if (kept != keptKeys().constEnd())
            return *kept;
    }
    std::array<unsigned char, kKeyBytes> key{};
    if (PKCS5_PBKDF2_HMAC_SHA1(password.constData(), int(password.size()),
                               reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()),
                               engineKdfRounds(db), kKeyBytes, key.data()) != 1)
        return std::nullopt;
    const QByteArray hex = QByteArray(reinterpret_cast<const char*>(key.data()), kKeyBytes).toHex().toUpper();
    OPENSSL_cleanse(key.data(), key.size());
    const QByteArray raw = "x'" + hex + "'";
    ++g_derivedCount;
    QMutexLocker lock(&g_keysMutex);
    if (keptKeys().size() >= kMaxKeptKeys)
        keptKeys().clear();
    keptKeys().insert(id, raw);
    return raw;
}

int openWaiting(const QByteArray& path, int flags, int busyTimeoutMs, sqlite3** db)
{
    const int rc = sqlite3_open_v2(path.constData(), db, flags, nullptr);
    if (rc == SQLITE_OK)
        sqlite3_busy_timeout(*db, busyTimeoutMs);
    return rc;
}

int applyKey(sqlite3* db, const QByteArray& key)
{
    return sqlite3_key(db, key.constData(), int(key.size()));
}

bool readsFile(sqlite3* db)
{
    return sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace

int openKeyed(const QString& path, int flags, const QString& password, int busyTimeoutMs, sqlite3** db)
{
    const QByteArray pathUtf8 = path.toUtf8();
    const QByteArray passwordUtf8 = password.toUtf8();
    *db = nullptr;
    int rc = openWaiting(pathUtf8, flags, busyTimeoutMs, db);
    if (rc != SQLITE_OK)
        return rc;
    if (!g_deriveKeys || !engineDerivesLikeThis(*db))
        return applyKey(*db, passwordUtf8);
    const std::optional<QByteArray> salt = fileSalt(*db);
    if (!salt) {
        // A file being made: its salt is chosen here and handed over with the key,
        // so the key is kept for the opens that follow.
        QByteArray newSalt(kSaltBytes, '\0');
        std::optional<QByteArray> raw;
        if ((flags & SQLITE_OPEN_CREATE) &&
            RAND_bytes(reinterpret_cast<unsigned char*>(newSalt.data()), kSaltBytes) == 1)
            raw = rawKeyFor(*db, passwordUtf8, newSalt);
        return applyKey(*db, raw ? raw->chopped(1) + newSalt.toHex().toUpper() + "'" : passwordUtf8);
    }
    const std::optional<QByteArray> raw = rawKeyFor(*db, passwordUtf8, *salt);
    if (!raw)
        return applyKey(*db, passwordUtf8);
    rc = applyKey(*db, *raw);
    if (rc != SQLITE_OK || sqlite3_exec(*db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) !=
                               SQLITE_NOTADB)
        return rc;
    // The ready-made key does not read the file. Either the password is wrong or
    // the engine derives keys otherwise; the password itself tells which.
    sqlite3* checked = nullptr;
    rc = openWaiting(pathUtf8, flags, busyTimeoutMs, &checked);
    if (rc == SQLITE_OK)
        rc = applyKey(checked, passwordUtf8);
    if (rc == SQLITE_OK && readsFile(checked)) {
        qCWarning(lcStore) << "the engine's key derivation differs; every open now hands it the password";
        g_deriveKeys = false;
    }
    sqlite3_close_v2(*db);
    *db = checked;
    return rc;
}

int derivedCipherKeyCount()
{
    return g_derivedCount;
}

} // namespace velmora
