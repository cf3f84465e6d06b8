// The automation error a server raises, as its message, for tests that expect one.
#pragma once

#include <string>

#include "platform/framework/ComObj.h"
#include "platform/rtl/UString.h"

namespace servers_testing {

// The message of the OLE exception body raises, or "" when it raises none.
template <class Body> std::string OleError(Body body) {
    try {
        body();
    } catch (const EOleException& e) {
        return StringToUtf8(e.Message());
    }
    return "";
}

} // namespace servers_testing
