// Lines of text in and out of the grid's text files, a piece at a time.
#include "grid/files/AdvGridTextIO.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/rtl/Encoding.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/UString.h"
#include "platform/win32/codepage.h"

static_assert(std::endian::native == std::endian::little, "UTF-16 text is written as its code units lie");

namespace gridtext {

namespace {

// Characters gathered before the buffer goes to its stream.
constexpr size_t kFlushChars = size_t(1) << 16;
// Bytes read from a file at a time.
constexpr size_t kReadBytes = size_t(1) << 20;

// Text in the OEM code page; a character the page lacks becomes '?'.
std::string StringToOem(StringView text) {
    if (text.empty())
        return std::string();
    const int length = static_cast<int>(text.size());
    const int size = WideCharToMultiByte(CP_OEMCP, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(std::max(size, 0)), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_OEMCP, 0, text.data(), length, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

String OemToString(std::string_view bytes) {
    if (bytes.empty())
        return String();
    const int length = static_cast<int>(bytes.size());
    const int size = MultiByteToWideChar(CP_OEMCP, 0, bytes.data(), length, nullptr, 0);
    String text(static_cast<size_t>(std::max(size, 0)), u'\0');
    if (size > 0)
        MultiByteToWideChar(CP_OEMCP, 0, bytes.data(), length, text.data(), size);
    return text;
}

} // namespace

TTextForm TextFormOf(TEncoding* encoding) {
    if (encoding == nullptr)
        return TTextForm::Ansi;
    if (encoding->CodePage() == 1200)
        return TTextForm::Utf16LE;
    return encoding->GetPreamble().empty() ? TTextForm::Ansi : TTextForm::Utf8;
}

// ---- Writing

TLineWriter::TLineWriter(TStream& stream, TTextForm form) : FStream(stream), FForm(form) {
    FBuffer.reserve(kFlushChars + 1024);
    if (TakesAsciiBytes())
        FBytes.resize(kFlushChars + 1024);
}

void TLineWriter::EndLine() {
    if (FBuffer.empty() && TakesAsciiBytes()) {
        char* end = Room(2);
        end[0] = '\r';
        end[1] = '\n';
        FUsed += 2;
    } else {
        FBuffer += u"\r\n";
    }
    if (FUsed + FBuffer.size() >= kFlushChars)
        Flush();
}

std::string TLineWriter::Encoded() const {
    return FForm == TTextForm::Utf8  ? StringToUtf8(FBuffer)
           : FForm == TTextForm::Oem ? StringToOem(FBuffer)
                                     : StringToAnsi(FBuffer);
}

void TLineWriter::Drain() {
    if (FBuffer.empty())
        return;
    const std::string bytes = Encoded();
    FBuffer.clear();
    if (FUsed + bytes.size() > FBytes.size())
        FBytes.resize(std::max(FBytes.size() * 2, FUsed + bytes.size()));
    std::memcpy(FBytes.data() + FUsed, bytes.data(), bytes.size());
    FUsed += bytes.size();
}

void TLineWriter::Flush() {
    if (FForm == TTextForm::Utf16LE) {
        if (!FBuffer.empty())
            FStream.WriteBuffer(FBuffer.data(), static_cast<Integer>(FBuffer.size() * sizeof(Char)));
        FBuffer.clear();
        return;
    }
    // Text that came as UTF-16 alone goes out as it is converted, without a copy into the bytes.
    if (FUsed == 0 && !FBuffer.empty()) {
        const std::string bytes = Encoded();
        FStream.WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
        FBuffer.clear();
        return;
    }
    Drain();
    if (FUsed > 0)
        FStream.WriteBuffer(FBytes.data(), static_cast<Integer>(FUsed));
    FUsed = 0;
}

void TLineWriter::WriteMark() {
    static const Byte utf8[3] = {0xEF, 0xBB, 0xBF};
    static const Byte utf16[2] = {0xFF, 0xFE};
    if (FForm == TTextForm::Utf8)
        FStream.WriteBuffer(utf8, 3);
    else if (FForm == TTextForm::Utf16LE)
        FStream.WriteBuffer(utf16, 2);
}

// ---- Reading

TFileLineReader::TFileLineReader(TStream& stream, TTextForm unmarked) : FStream(stream) {
    FTextStart = FStream.Position();
    Byte head[3] = {};
    const Integer n = FStream.Read(head, 3);
    if (n >= 2 && head[0] == 0xFF && head[1] == 0xFE) {
        FKind = Kind::Utf16LE;
        FPending.assign(head + 2, head + n);
        FTextStart += 2;
    } else if (n >= 2 && head[0] == 0xFE && head[1] == 0xFF) {
        FKind = Kind::Utf16BE;
        FPending.assign(head + 2, head + n);
        FTextStart += 2;
    } else if (n == 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF) {
        FKind = Kind::Utf8;
        FTextStart += 3;
    } else {
        FKind = unmarked == TTextForm::Oem ? Kind::Oem : Kind::Ansi;
        FPending.assign(head, head + std::max(n, 0));
    }
}

TFileLineReader::TFileLineReader(TStream& stream, TEncoding* encoding) : FStream(stream) {
    const Integer codePage = encoding->CodePage();
    FKind = codePage == 1200    ? Kind::Utf16LE
            : codePage == 1201  ? Kind::Utf16BE
            : codePage == 20127 ? Kind::Ascii
                                : Kind::Utf8;
    FTextStart = FStream.Position();
    const TBytes mark = encoding->GetPreamble();
    if (mark.empty())
        return;
    FPending.resize(mark.size());
    const Integer n = FStream.Read(FPending.data(), static_cast<Integer>(mark.size()));
    FPending.resize(static_cast<size_t>(std::max(n, 0)));
    if (FPending.size() == mark.size() && std::equal(mark.begin(), mark.end(), FPending.begin())) {
        FPending.clear();
        FTextStart += static_cast<Int64>(mark.size());
    }
}

void TFileLineReader::LimitLineLength(size_t maxChars, std::function<void()> raise) {
    FMaxLine = maxChars;
    FRaiseLongLine = std::move(raise);
}

bool TFileLineReader::ReadLine(StringView& line) {
    for (;;) {
        // The search resumes where the last one ended: a line of many pieces is searched once.
        const size_t end = FText.find_first_of(u"\r\n", std::max(FPos, FSearched));
        if (end != String::npos && (FText[end] == u'\n' || end + 1 < FText.size() || FEof)) {
            line = StringView(FText).substr(FPos, end - FPos);
            FPos = end + 1;
            if (FText[end] == u'\r' && FPos < FText.size() && FText[FPos] == u'\n')
                ++FPos;
            return true;
        }
        if (FEof) {
            if (FPos >= FText.size())
                return false;
            line = StringView(FText).substr(FPos);
            FPos = FText.size();
            return true;
        }
        // A CR last in the text waits for the next piece to tell whether an LF follows it.
        FSearched = end != String::npos ? end : FText.size();
        if (FRaiseLongLine && FText.size() - FPos > FMaxLine)
            FRaiseLongLine();
        Fill();
        if (OnPiece)
            OnPiece();
    }
}

bool TFileLineReader::EndsWithLineEnd() {
    const bool wide = FKind == Kind::Utf16LE || FKind == Kind::Utf16BE;
    const Int64 bytes = FStream.Size() - FTextStart;
    const Int64 unit = wide ? 2 : 1;
    if (bytes < unit || bytes % unit != 0)
        return false;
    const Int64 position = FStream.Position();
    Byte last[2] = {};
    FStream.Seek(-unit, soEnd);
    const Integer n = FStream.Read(last, static_cast<Integer>(unit));
    FStream.SetPosition(position);
    if (n != unit)
        return false;
    const unsigned code = !wide                    ? last[0]
                          : FKind == Kind::Utf16LE ? unsigned(last[0] | last[1] << 8)
                                                   : unsigned(last[0] << 8 | last[1]);
    return code == '\r' || code == '\n';
}

// Decodes the next piece of the file behind the unread text.
void TFileLineReader::Fill() {
    FText.erase(0, FPos);
    FSearched -= std::min(FSearched, FPos);
    FPos = 0;
    const size_t kept = FPending.size();
    // A piece is what the stream has left, up to kReadBytes: a small file takes a small buffer.
    const Int64 left = FStream.Size() - FStream.Position();
    const size_t piece = static_cast<size_t>(std::clamp<Int64>(left, 0, Int64(kReadBytes)));
    FPending.resize(kept + piece);
    const Integer n = piece == 0 ? 0 : FStream.Read(FPending.data() + kept, static_cast<Integer>(piece));
    FPending.resize(kept + static_cast<size_t>(std::max(n, 0)));
    FEof = n <= 0;
    size_t usable = FPending.size();
    if (FKind == Kind::Utf16LE || FKind == Kind::Utf16BE) {
        usable &= ~size_t(1);
        const size_t units = usable / 2;
        const size_t base = FText.size();
        FText.resize(base + units);
        // A file of its byte-order mark alone leaves nothing pending, and no buffer to copy from.
        if (units > 0)
            std::memcpy(FText.data() + base, FPending.data(), units * 2);
        if (FKind == Kind::Utf16BE)
            for (size_t i = base; i < FText.size(); ++i)
                FText[i] = Char((FText[i] >> 8) | (FText[i] << 8));
    } else if (FKind == Kind::Ascii) {
        for (size_t i = 0; i < usable; ++i)
            FText.push_back(FPending[i] < 0x80 ? Char(FPending[i]) : u'?');
    } else {
        // A multi-byte character never holds a CR or LF byte: decode up to the last line end, so
        // that no character is cut in two.
        if (!FEof) {
            size_t last = usable;
            while (last > 0 && FPending[last - 1] != '\n' && FPending[last - 1] != '\r')
                --last;
            usable = last > 0 ? last : usable - CutCharacterBytes(usable);
        }
        const std::string_view bytes(reinterpret_cast<const char*>(FPending.data()), usable);
        FText += FKind == Kind::Utf8  ? Utf8ToString(bytes)
                 : FKind == Kind::Oem ? OemToString(bytes)
                                      : AnsiToString(bytes);
    }
    FPending.erase(FPending.begin(), FPending.begin() + static_cast<std::ptrdiff_t>(usable));
    if (FEof && !FPending.empty() && (FKind == Kind::Utf16LE || FKind == Kind::Utf16BE))
        FPending.clear(); // an odd last byte is no character
}

// The bytes at the end of FPending[0, usable) that begin a UTF-8 character the piece cut in two: a
// piece of a line longer than the piece ends anywhere, and the rest of its character comes next.
size_t TFileLineReader::CutCharacterBytes(size_t usable) const {
    for (size_t back = 1; back <= 3 && back <= usable; ++back) {
        const Byte byte = FPending[usable - back];
        if ((byte & 0xC0) == 0x80)
            continue;
        const size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

} // namespace gridtext
