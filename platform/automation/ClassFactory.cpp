#include "platform/automation/ClassFactory.h"

namespace automation {

ClassFactory::~ClassFactory() = default;

}  // namespace automation
