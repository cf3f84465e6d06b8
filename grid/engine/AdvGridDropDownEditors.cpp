// Where the drop-down family's editors are registered with the grid.
#include "grid/engine/AdvGridDropDownEditors.h"

namespace {

// Set while static objects are made, before any grid exists; constant-initialised, so a registration
// made by another file's static object finds it ready.
constinit TGridDropDownEditors* registered = nullptr;

} // namespace

void RegisterGridDropDownEditors(TGridDropDownEditors* editors) {
    registered = editors;
}

TGridDropDownEditors* GridDropDownEditors() {
    return registered;
}
