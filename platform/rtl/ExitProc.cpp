// The exit procedures of the run-time library.
#include "platform/rtl/ExitProc.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<TProcedure>& ExitProcs() {
    static std::vector<TProcedure> procs;
    return procs;
}

} // namespace

void AddExitProc(TProcedure proc) {
    std::vector<TProcedure>& procs = ExitProcs();
    if (proc != nullptr && std::find(procs.begin(), procs.end(), proc) == procs.end())
        procs.push_back(proc);
}

void RunExitProcs() {
    std::vector<TProcedure>& procs = ExitProcs();
    // A procedure may add another; it runs in this pass too.
    while (!procs.empty()) {
        TProcedure proc = procs.back();
        procs.pop_back();
        proc();
    }
}
