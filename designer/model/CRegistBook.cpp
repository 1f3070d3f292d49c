#include "designer/model/CRegistBook.h"

template class tallycore::BasicKeyedTable<tfcanvas::CRegistBook>;
