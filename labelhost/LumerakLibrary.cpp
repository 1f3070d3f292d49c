#include "labelhost/LumerakLibrary.h"

#include "platform/automation/CreatableClass.h"

namespace lumerak {

namespace {

const struct AutoRegistration {
  AutoRegistration() { Library().RegisterServer(); }
} g_autoRegistration;

}  // namespace

automation::ComponentLibrary& Library() {
    // Every creatable class of the library (the host control joins it,
    // automation::Creatable<RadOvezo>("RadOvezo")).
    static const automation::LibraryDeclaration declared{"Lumerak", {}};
    return declared.library;
}

}  // namespace lumerak
