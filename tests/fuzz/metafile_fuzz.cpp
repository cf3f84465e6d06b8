// libFuzzer target of the metafile reader and player: a file that reads is played onto a small bitmap,
// upright and mirrored. Reading and playing may refuse or skip what they like but must never read past
// the file, crash, or leave the DC holding the player's objects. Crash inputs are kept in the corpus,
// tests/fuzz/corpus/metafile.
#include <cstdint>
#include <cstdlib>

#include "platform/backend/file.h"
#include "platform/backend/platform.h"
#include "platform/codecs/Metafile.h"
#include "platform/win32/metafile.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    backend::SetEnvironment("QT_QPA_PLATFORM", "offscreen");
    if (!backend::StartPlatform(*argc, *argv))
        return 1;
    std::atexit([] { backend::StopPlatform(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const codecs::ByteSpan bytes(data, size);
    auto read = codecs::DecodeMetafile(bytes);
    if (!read)
        return 0;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(32, 24, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    PlayMetafile(dc, read.Value(), RECT{0, 0, 32, 24});
    PlayMetafile(dc, read.Value(), RECT{32, 24, 0, 0});
    // A player that leaves its own objects selected would leave this DC unable to restore its bitmap.
    if (SelectObject(dc, old) != bitmap)
        std::abort();
    DeleteObject(bitmap);
    DeleteDC(dc);
    return 0;
}
