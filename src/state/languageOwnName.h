// A language's own name, as the choice of language shows it, read for every language at the start.
#pragma once

#include <string>

#include "state/languageData.h"

namespace languageOwnName {

// The text of the table's "language" id, "" when it holds none. A plain table is only looked
// through; any other (missing, damaged, an id given twice) is loaded, with the warnings of
// languageData::Load.
std::string Of(languageData::languageId language);

}  // namespace languageOwnName
