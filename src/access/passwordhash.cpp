/*
 * Hashes, checks and classifies the stored administrator password with libsodium's argon2id.
 * hashPassword and passwordMatches both fold ASCII capitals first, so a hash made by one verifies
 * in the other; a plain stored value is compared after the same fold. loginNeededAtStart derives a
 * key only for a hash other than the fixed initial one.
 */
#include "passwordhash.h"

#include <sodium.h>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {
// OWASP's argon2id minimum (19 MiB, two passes): strong enough for a local
// password and quick enough that the gate does not slow the start.
constexpr unsigned long long kOpsLimit = 2;
constexpr size_t kMemLimit = 19u * 1024u * 1024u;

bool sodiumReady()
{
    // sodium_init runs once, on the first call; on failure hashing returns empty and checking a
    // hash fails.
    static const bool ready = sodium_init() >= 0;
    return ready;
}
} // namespace

QString initialAdminPassword()
{
    return u"864250"_s;
}

QString initialAdminPasswordHash()
{
    // crypto_pwhash of "864250" with the salt "Velmora initial!" and the limits below.
    return u"$argon2id$v=19$m=19456,t=2,p=1$VmVsbW9yYSBpbml0aWFsIQ$+VvZfl6+GqmfZetD/gaJw4yymPiS3c7X3eKZGZy+NQk"_s;
}

QString foldPasswordCase(const QString& password)
{
    QString folded = password;
    for (QChar& c : folded) {
        // Only ASCII capitals change: "AbÇ" becomes "abÇ".
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return folded;
}

QString hashPassword(const QString& password)
{
    if (!sodiumReady())
        return {};
    const QByteArray utf8 = foldPasswordCase(password).toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(hash, utf8.constData(), size_t(utf8.size()), kOpsLimit, kMemLimit,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        return {};
    // The buffer holds a NUL-terminated ASCII string, so Latin-1 reads it whole.
    return QString::fromLatin1(hash);
}

bool isPasswordHash(const QString& stored)
{
    return stored.startsWith(u"$argon2id$"_s) || stored.startsWith(u"$argon2i$"_s);
}

bool passwordMatches(const QString& stored, const QString& typed)
{
    if (!isPasswordHash(stored))
        return foldPasswordCase(stored) == foldPasswordCase(typed);
    if (!sodiumReady())
        return false;
    const QByteArray hash = stored.toLatin1();
    const QByteArray utf8 = foldPasswordCase(typed).toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(), size_t(utf8.size())) == 0;
}

bool loginNeededAtStart(const QString& stored)
{
    if (stored.isEmpty() || stored == initialAdminPasswordHash())
        return false;
    if (isPasswordHash(stored))
        return !passwordMatches(stored, initialAdminPassword());
    // A plain stored password must equal the initial one exactly, without the fold passwordMatches
    // applies.
    return stored != initialAdminPassword();
}

} // namespace velmora
