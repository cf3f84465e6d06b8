// Trying a reader with the heap running out, for the test programs that link the counted heap.
#pragma once

#include <exception>
#include <functional>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/UString.h"
#include "tools/counted-heap/CountedHeap.h"

namespace testing_support {

// What call raises while the heap refuses every request above bytes: the system error's message, "the
// C++ runtime's <what>" for anything else (the abort a program would meet), or "(nothing raised)".
inline String RaisedWithHeapLimit(long long bytes, const std::function<void()>& call) {
    String raised = u"(nothing raised)";
    counted_heap::SetLargestRequest(bytes);
    try {
        call();
    } catch (const Exception& e) {
        raised = e.Message();
    } catch (const std::exception& e) {
        raised = u"the C++ runtime's " + Utf8ToString(e.what());
    }
    counted_heap::SetLargestRequest(0);
    return raised;
}

} // namespace testing_support
