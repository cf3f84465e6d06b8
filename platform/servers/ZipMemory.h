// minizip's file functions over bytes held in memory, so that the servers read and make zip containers
// (documents, workbooks) without a scratch file.
#pragma once

#include <minizip/ioapi.h>

#include <string>

namespace servers {

// Reads `bytes`, or writes them when the zip is created (APPEND_STATUS_CREATE grows and overwrites them).
// The functions keep a pointer to `bytes`, which must outlive the zip handle.
zlib_filefunc64_def ZipMemoryFunctions(std::string& bytes);

// Only reads `bytes`: an open for writing fails, so minizip can never change them.
zlib_filefunc64_def ZipMemoryReadFunctions(const std::string& bytes);

} // namespace servers
