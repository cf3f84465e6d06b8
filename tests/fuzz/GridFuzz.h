// What the fuzz targets of the grid's readers share: starting the platform the grid draws through, the
// input as a stream, and a load whose errors are expected while a crash is not.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "grid/engine/AdvGrid.h"
#include "platform/backend/file.h"
#include "platform/backend/platform.h"
#include "platform/framework/Application.h"
#include "platform/framework/Forms.h"
#include "platform/rtl/Streams.h"

namespace fuzz_support {

// The body of LLVMFuzzerInitialize: the grid needs a platform, offscreen, stopped when the run exits.
inline int StartGridPlatform(int* argc, char*** argv) {
    backend::SetEnvironment("QT_QPA_PLATFORM", "offscreen");
    if (!backend::StartPlatform(*argc, *argv))
        return 1;
    std::atexit([] { backend::StopPlatform(); });
    return 0;
}

// The input's bytes in a stream at its start.
inline void FillStream(TMemoryStream& stream, const uint8_t* data, size_t size) {
    if (size > 0)
        stream.WriteBuffer(data, static_cast<Integer>(size));
    stream.SetPosition(0);
}

// Runs a load that may raise the system's errors on bad input, answering whether it loaded; any other
// failure ends the run.
template <class Load> bool LoadIgnoringErrors(Load&& load) {
    try {
        load();
        return true;
    } catch (const Exception&) {
        return false;
    }
}

// A shown form for the targets whose controls need windows, made at the first call. It is freed while
// the thread's message queue can still serve what that posts: libFuzzer ends with exit(), which ends
// the thread's own objects (the queue among them) before the functions given to atexit run.
struct ShownForm {
    ShownForm() {
        form = new TForm(nullptr, 0);
        form->SetBounds(10, 10, 400, 300);
        form->Show();
        Application->ProcessMessages();
    }
    ~ShownForm() {
        form->Free();
        Application->ProcessMessages();
    }
    ShownForm(const ShownForm&) = delete;
    ShownForm& operator=(const ShownForm&) = delete;
    TForm* form;
};

inline TForm* Form() {
    static thread_local ShownForm shown;
    return shown.form;
}

// The body of LLVMFuzzerInitialize for the targets whose controls live on the shown form.
inline int StartGridPlatformWithForm(int* argc, char*** argv) {
    const int result = StartGridPlatform(argc, argv);
    if (result == 0)
        Form();
    return result;
}

} // namespace fuzz_support
