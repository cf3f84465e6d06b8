// What the drop-down tests share: the styled controls' fixture (a shown form, pumping, input and
// pictures) with a drop-down edit on it, and reading and writing form descriptions.
#pragma once

#include <memory>
#include <string>

#include "dropdown/AdvDropDown.h"
#include "platform/framework/Filer.h"
#include "platform/framework/ObjectText.h"
#include "platform/rtl/Streams.h"
#include "platform/win32/sysconfig.h"
#include "tests/controls/ControlsTesting.h"

class DropDownTest : public StyledControlsTest {
protected:
    void SetUp() override {
        StyledControlsTest::SetUp();
        AdvDropDownStartup();
    }
    void TearDown() override {
        StyledControlsTest::TearDown();
        win32::SetScreenSize(1360, 768);
    }
    // A drop-down edit at (40, 30) of the shown form, focused.
    TAdvDropDown* ShownEdit() {
        auto* edit = Add<TAdvDropDown>(40, 30, 200, 21);
        ShowForm();
        edit->SetFocus();
        Pump();
        return edit;
    }
    static TRect WindowBounds(TAdvCustomDropDown* edit) {
        TDropDownForm* form = edit->DropDownForm();
        return TRect(form->Left(), form->Top(), form->Left() + form->Width(), form->Top() + form->Height());
    }
};

inline std::unique_ptr<TComponent> ReadDescription(const std::string& form) {
    TMemoryStream input, output;
    input.WriteBuffer(form.data(), static_cast<Integer>(form.size()));
    input.SetPosition(0);
    ObjectTextToBinary(input, output);
    output.SetPosition(0);
    return std::unique_ptr<TComponent>(ReadComponent(output, nullptr));
}

inline std::string WriteDescription(TComponent* component) {
    TMemoryStream binary, text;
    WriteComponent(binary, component);
    binary.SetPosition(0);
    ObjectBinaryToText(binary, text);
    return std::string(static_cast<const char*>(text.Memory()), static_cast<size_t>(text.Size()));
}
