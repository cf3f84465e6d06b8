// The main window's working road: connecting to the master, polling it, reading and showing module
// frames, and the watchdog that unticks modules that fell silent.
#include "app/Main.h"

#include <cstring>

#include "app/Setup.h"
#include "grid/engine/AdvGrid.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/FormatSettings.h"

namespace {

// Texts of the modules' addresses in a frame, module 1 first.
const String kModuleAddresses[kModuleCount] = {u"26 42", u"26 43", u"26 44", u"26 45", u"26 46"};
constexpr Integer kNoStrength = -64; // the master's "no reading"
const String kNotConnectedText = u"Comport is NOT connected ! Atach cable !";
constexpr std::size_t kFrameBytes = kFrameSize;

// A frame is sound when the XOR of its bytes 0-35 is its byte 36. The checksum is also the only mark
// of where a frame starts, so the reader finds its step again by it.
bool ChecksumHolds(const Byte* frame) {
    Byte sum = 0;
    for (int i = 0; i <= 35; ++i)
        sum = static_cast<Byte>(sum ^ frame[i]);
    return sum == frame[36];
}

// The first offset (1 ... kFrameSize) at which a sound frame lies whole within count bytes; 0 for none.
std::size_t NextSoundFrame(const Byte* bytes, std::size_t count) {
    for (std::size_t offset = 1; offset <= kFrameBytes && offset + kFrameBytes <= count; ++offset)
        if (ChecksumHolds(bytes + offset))
            return offset;
    return 0;
}

} // namespace

DecodedFrame DecodeFrame(const Byte (&frame)[kFrameSize]) {
    DecodedFrame decoded;
    for (std::size_t k = 0; k < decoded.values.size(); ++k)
        decoded.values[k] = frame[2 * k] * 256 + frame[2 * k + 1];
    decoded.network = frame[30];
    decoded.module = frame[31];
    decoded.sequence = frame[32];
    decoded.checksum = frame[36];
    for (int i = 0; i <= 35; ++i)
        decoded.computedChecksum = static_cast<Byte>(decoded.computedChecksum ^ frame[i]);
    decoded.strength = static_cast<std::int16_t>(static_cast<std::uint16_t>(frame[37] * 256 + frame[39]));
    return decoded;
}

String TenthsToText(Integer tenths) {
    // What FloatToStr gives for tenths / 10, built without the float conversion, which would cost the
    // frame reader most of its time: the whole part, then the decimal separator and the tenth unless it
    // is 0.
    String text = IntToStr(tenths / 10);
    if (tenths % 10 != 0) {
        text += FormatSettings.DecimalSeparator;
        text += static_cast<Char>(u'0' + tenths % 10);
    }
    return text;
}

int ModuleOfAddress(const String& address) {
    for (int m = 1; m <= kModuleCount; ++m)
        if (address == kModuleAddresses[m - 1])
            return m;
    return 0;
}

void TMain::SetModuleTick(int m, bool on) {
    Modules->SetChecked(m - 1, on);
}

void TMain::ConectClick(TObject*) {
    TComPort* port = Form2->ComPort1;
    try {
        if (port->Connected()) {
            port->Close();
            ShowDisconnected();
        } else {
            // Bytes kept from an earlier connection belong to no frame of this one.
            ForgetReceived();
            port->Open();
            ShowConnectState(true);
            CmdMaster->SetEnabled(true);
            MeasureTimer->SetEnabled(true);
        }
    } catch (...) {
        ShowMessage(kNotConnectedText);
    }
}

void TMain::ShowDisconnected() {
    ShowConnectState(false);
    for (int m = 1; m <= kModuleCount; ++m)
        for (int r = 1; r <= kDataRows; ++r)
            Module(m).data->SetCells(1, r, u"0");
    CmdMaster->SetEnabled(false);
    MeasureTimer->SetEnabled(false);
    for (int m = 1; m <= kModuleCount; ++m) {
        SetModuleTick(m, false);
        Module(m).strength->SetText(String());
    }
    Edit1->SetText(String());
    // What came before belongs to no frame of the next connection.
    ForgetReceived();
}

void TMain::PortLost() {
    TComPort* port = Form2->ComPort1;
    // The first of the layers to notice closes the port; the others find it closed and say nothing.
    if (!port->Connected())
        return;
    try {
        port->Close();
    } catch (const EComPort&) {
        // A device that is gone cannot purge its queues; the port is closed all the same, and the
        // operator hears of the loss below.
    }
    // The state comes first: the message waits for the operator, and the timers must not poll a closed
    // port meanwhile.
    ShowDisconnected();
    ShowMessage(kNotConnectedText);
}

void TMain::CmdMasterTimer(TObject*) {
    if (!Form2->ComPort1->Connected())
        return;
    try {
        Form2->ComPort1->WriteStr(u"123|");
    } catch (const EComPort&) {
        // A poll the port cannot send means the line to the master is gone.
        PortLost();
    }
}

void TMain::ComPort4RxChar(TObject*, Integer) {
    UsbTimer->SetEnabled(true);
}

void TMain::UsbTimerTimer(TObject*) {
    UsbTimer->SetEnabled(false);
    if (!Form2->ComPort1->Connected())
        return;
    const Integer received = TakeWaitingBytes();
    if (received < 0)
        return;
    if (received == 0)
        TakeFrames(LineState::Quiet);
    // Bytes that may yet turn out to be a frame, and bytes left in the driver beyond the budget, get
    // another look a tick later even if nothing more comes to wake the reader.
    if (FReceivedCount >= kFrameSize || received >= kReadBudget)
        UsbTimer->SetEnabled(true);
}

Integer TMain::TakeWaitingBytes() {
    // With the port's default time-outs a read returns at once with what the driver holds. A read that
    // filled the room left may have left more behind, so the reader reads on, within a budget that
    // keeps a flooded line from holding the GUI thread.
    Integer received = 0;
    try {
        while (received < kReadBudget) {
            const Integer room = kReceiveBufferSize - FReceivedCount;
            const Integer got = Form2->ComPort1->Read(FReceived.data() + FReceivedCount, room);
            if (got <= 0)
                break;
            FReceivedCount += got;
            received += got;
            TakeFrames(LineState::Busy);
            if (got < room)
                break;
        }
    } catch (const EComPort&) {
        PortLost();
        return -1;
    }
    return received;
}

// Frames are taken from the head of what has come. A sound head is a frame. A head whose checksum
// fails is one of two things: stray bytes (noise, a byte of a frame cut short) before a sound frame,
// or a frame of its own that the radio damaged, which ticks its module and counts as heard without
// showing its values. The reader drops bytes one at a time until a frame's checksum holds, and calls
// the head a damaged frame only when nothing better can be made of its bytes:
// - when the first sound frame starts right after it, a whole frame on;
// - when no sound frame starts inside it (all its 40 offsets were looked at);
// - when the line has been quiet for a tick, so no more of a frame is coming to make one sound.
// A damaged frame is thus taken once, as a whole, and never once for each byte dropped. Under 40
// bytes nothing is decided, so the first part of a frame waits for the rest however long it takes.
// The checksum holds by chance at one offset in 256, so noise now and then passes for the start of
// a frame and costs the frame it overlaps; the reader is in step again by the next one.
void TMain::TakeFrames(LineState line) {
    const Byte* bytes = FReceived.data();
    std::size_t at = 0;
    const auto count = static_cast<std::size_t>(FReceivedCount);
    while (count - at >= kFrameBytes) {
        const Byte* head = bytes + at;
        if (ChecksumHolds(head)) {
            ShowFrameAt(head);
            at += kFrameBytes;
            continue;
        }
        const std::size_t next = NextSoundFrame(head, count - at);
        if (next != 0 && next < kFrameBytes) {
            at += next; // stray bytes
            continue;
        }
        if (next == kFrameBytes || count - at >= 2 * kFrameBytes || line == LineState::Quiet) {
            ShowFrameAt(head); // damaged
            at += kFrameBytes;
            continue;
        }
        break; // a sound frame may yet start inside the head once more bytes come
    }
    std::memmove(FReceived.data(), bytes + at, count - at);
    FReceivedCount = static_cast<Integer>(count - at);
}

void TMain::ShowFrameAt(const Byte* frame) {
    Byte copy[kFrameSize];
    std::memcpy(copy, frame, kFrameSize);
    ShowFrame(copy);
}

void TMain::ForgetReceived() {
    FReceivedCount = 0;
}

void TMain::ShowFrame(const Byte (&frame)[kFrameSize]) {
    const DecodedFrame decoded = DecodeFrame(frame);
    addr5->SetText(IntToStr(Integer(decoded.sequence)));
    addr1->SetText(IntToStr(Integer(decoded.network)) + u" " + IntToStr(Integer(decoded.module)));
    const int m = ModuleOfAddress(addr1->Text());
    if (m == 0)
        return;
    const ModuleControls module = Module(m);
    SetModuleTick(m, true);
    if (decoded.computedChecksum == decoded.checksum) {
        if (decoded.strength != kNoStrength)
            module.strength->SetText(IntToStr(decoded.strength));
        for (int r = 1; r <= kDataRows; ++r)
            module.data->SetCells(1, r, r <= 15 ? TenthsToText(decoded.values[r - 1]) : String(u"0"));
        if (m == 5) {
            addr3->SetText(IntToStr(Integer(decoded.computedChecksum)));
            addr4->SetText(IntToStr(Integer(decoded.checksum)));
        }
    }
    ++con_chk_cnt[m - 1];
    if (m == 5)
        addr5->SetText(IntToStr(Integer(decoded.sequence)));
}

void TMain::ChkConectivityTimer(TObject*) {
    for (int m = 1; m <= kModuleCount; ++m) {
        if (con_chk_cnt[m - 1] > 0) {
            con_chk_cnt[m - 1] = 0;
        } else {
            SetModuleTick(m, false);
            Module(m).strength->SetText(String());
        }
    }
}

// Nothing enables this timer; it keeps its binding.
void TMain::ConnectCheckTimer(TObject*) {}

void TMain::ModulesClick(TObject*) {
    for (int m = 1; m <= kModuleCount; ++m)
        SetModuleTick(m, false);
}
