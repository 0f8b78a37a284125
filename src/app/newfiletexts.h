#pragma once

#include "store/schema.h"

namespace velmora {

// The texts a file made now starts with, in the running interface language:
// under English the legend captions, the sample name and the welcome text are
// English; under Chinese they are the program's own. Only a new file gets them.
schema::NewFileTexts newFileTexts();

} // namespace velmora
