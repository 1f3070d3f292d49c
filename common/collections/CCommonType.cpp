#include "common/collections/CCommonType.h"

namespace tallycore {

std::string CCommonType::ClassName() const {
  return kClassName;
}

}  // namespace tallycore
