#pragma once

#include <QString>
#include <QStringList>

#include <random>

// Names and notes of the generated databases: several scripts, so that every
// encoding path of the program is in the measured work.

namespace velmora::bench {

// `count` distinct roster names: "员工0001", "Anna O'Brien 12", "Ольга Петрова 35", …
QStringList staffNames(int count);

// A note of a few characters up to a few hundred, in Chinese, Latin script or
// emoji, or a mix of them.
QString randomNote(std::mt19937_64& random);

} // namespace velmora::bench
