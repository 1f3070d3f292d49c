#include "common/collections/CStringsList.h"

template class tallycore::BasicStringList<tallycore::CStringsList>;
