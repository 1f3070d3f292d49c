#include "designer/drag/IScaleSource.h"

namespace tfcanvas {

IScaleSource::~IScaleSource() = default;

}  // namespace tfcanvas
