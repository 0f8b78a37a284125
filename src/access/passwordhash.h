#pragma once

#include <QString>

namespace velmora {

// The administrator password is kept only as an argon2id hash (libsodium's
// crypto_pwhash_str format). Letters A to Z are folded to lower case before
// hashing, so a password is accepted in any letter case of those letters.
QString initialAdminPassword(); // "864250"
// The hash new files and servers store for the initial password. Its salt is
// fixed, as the password is no secret, so the start-up gate tells it from any
// other hash by its text, without deriving a key (a run of a command line
// script starts the program hundreds of times).
QString initialAdminPasswordHash();

QString foldPasswordCase(const QString& password);
QString hashPassword(const QString& password);
bool isPasswordHash(const QString& stored);

// Whether a typed password matches what `mypass` holds: a hash made by
// hashPassword, or (in a file from an older version) the password in plain text,
// compared with letters A to Z folded.
bool passwordMatches(const QString& stored, const QString& typed);

// The start-up gate: no login is needed when the stored password is empty or is
// the initial password (a plain "864250" compares exactly, as before).
bool loginNeededAtStart(const QString& stored);

} // namespace velmora
