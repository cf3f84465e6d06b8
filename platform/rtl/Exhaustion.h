// Turning a failed allocation in a reader, writer or drawing of foreign input into that reader's own
// failure.
#pragma once

#include <new>
#include <stdexcept>
#include <utility>

// Runs a reader, writer or drawing of foreign input; a failed allocation inside it (std::bad_alloc, or
// std::length_error from a size no container can hold, both of which the sizes a file states can cause)
// calls raise, which raises that reader's own error, so that what memory cannot hold is refused as a
// damaged file is, never ending the program.
template <class Body, class Raise> decltype(auto) RaiseOnExhaustion(Body&& body, Raise&& raise) {
    try {
        return std::forward<Body>(body)();
    } catch (const std::bad_alloc&) {
        raise();
        throw;
    } catch (const std::length_error&) {
        raise();
        throw;
    }
}

// Runs body as RaiseOnExhaustion does; true when it ran out of memory, for a reader whose failure to
// read is not an error (the reader then keeps what it had or starts empty).
template <class Body> bool ExhaustsMemory(Body&& body) {
    try {
        std::forward<Body>(body)();
        return false;
    } catch (const std::bad_alloc&) {
        return true;
    } catch (const std::length_error&) {
        return true;
    }
}
