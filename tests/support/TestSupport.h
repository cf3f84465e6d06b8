// What every test program shares: the private settings folder of this run and small helpers.
#pragma once

#include <string>
#include <vector>

#include "platform/rtl/Types.h"

namespace testing_support {

// The private ZELMOR_HOME of this test run (removed when the program ends).
const std::string& TestHome();
// A new empty folder inside TestHome() for one test.
std::string MakeTestFolder(const std::string& name);
// The names a folder holds, hidden ones included, sorted: what a save left behind shows here.
std::vector<std::string> FolderNames(const std::string& folder);
// The manual clock's starting point: 2026-01-15 10:30:00.
TDateTime TestEpoch();

// Makes folder the user's home folder (HOME) for its lifetime, so that what a test writes there by
// default stays out of the real one.
class ScopedHome {
public:
    explicit ScopedHome(const std::string& folder);
    ~ScopedHome();
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

private:
    std::string FPrevious;
};

} // namespace testing_support
