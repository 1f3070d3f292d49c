// Loads a layout file through the installed libraries, saves it again, reads
// the copy back and prints what it found.
#include <cstdio>
#include <string>

#include "common/collections/CStringsList.h"
#include "designer/model/CEntityLabel.h"
#include "designer/model/CStrings.h"
#include "designer/model/mdlCommon.h"
#include "platform/automation/Error.h"

static_assert(__cplusplus >= 202002L, "the package carries C++20 as a usage requirement");

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  try {
    const auto label = lumerak::LoadLabelFile(argv[1]);
    if (!label) return 1;
    lumerak::SaveLabelFile(label, argv[2]);
    const auto copy = lumerak::LoadLabelFile(argv[2]);
    tallycore::CStringsList list;
    list.Add("host");
    std::printf("%d x %d, %d elements, %d columns, list %d\n", copy->BillWidth(),
                copy->BillHeight(), static_cast<int>(copy->BillElements()->Count()),
                static_cast<int>(copy->ColScales()->Count()), static_cast<int>(list.Count()));
    return 0;
  } catch (const automation::Error& e) {
    std::fprintf(stderr, "error %ld: %s\n", static_cast<long>(e.Number()), e.Description().c_str());
    return 1;
  }
}
