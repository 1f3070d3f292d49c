#include "designer/model/CStrings.h"

template class tallycore::BasicStringList<tfcanvas::CStrings>;
