#pragma once

#include <string>

#include "designer/model/CEntityLabel.h"

namespace lumerak {

// A readable summary of a label: page size, the scale lists and a table of the
// elements with columns lined up (CJK characters count two columns).
std::string LabelSummary(tfcanvas::CEntityLabel& label);

// Columns taken by UTF-8 text on a terminal: East Asian wide and full-width
// characters count two, combining marks none.
std::size_t DisplayWidth(const std::string& utf8);

}  // namespace lumerak
