#include "common/collections/CHashTable.h"

template class tallycore::BasicKeyedTable<tallycore::CHashTable>;
