// Lines of text in and out of the grid's text files (native, CSV, fixed-width, ASCII listings), a piece at
// a time, so that a file of any size never sits in memory whole.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/Types.h"

class TEncoding;
class TStream;

namespace gridtext {

// The byte form a writer gives its text.
enum class TTextForm {
    Ansi,    // the system's ANSI code page, no byte-order mark
    Oem,     // the system's OEM code page, no byte-order mark
    Utf8,    // UTF-8
    Utf16LE, // UTF-16 little endian
};

// The form of an encoding the framework names: UTF-8 and UTF-16 LE by their code page and mark, ANSI
// for the rest.
TTextForm TextFormOf(TEncoding* encoding);

// Collects a saver's lines and writes them to a stream in their form, a piece at a time; pieces end at
// line ends, so no character is cut in two. The byte-order mark is the caller's.
//
// Text goes in as UTF-16 through Line(), or, in the forms that write ASCII as its own bytes, as those
// bytes through Room and Wrote: a saver whose texts are plain ASCII as a rule skips building and
// converting UTF-16. Both may be mixed; the file holds everything in the order it came.
class TLineWriter {
public:
    TLineWriter(TStream& stream, TTextForm form);
    // The line being built; EndLine ends it with CR LF.
    String& Line() { return FBuffer; }
    void EndLine();
    void Flush();
    // Writes the form's byte-order mark (none for ANSI) at the stream's position.
    void WriteMark();

    // Whether Room and Wrote may be used: ANSI and UTF-8 write a character below 0x80 as its one byte.
    bool TakesAsciiBytes() const { return FForm == TTextForm::Ansi || FForm == TTextForm::Utf8; }
    // Room for n bytes of ASCII text after everything so far, to be filled and then counted with Wrote.
    char* Room(size_t n) {
        if (!FBuffer.empty())
            Drain();
        if (FUsed + n > FBytes.size())
            FBytes.resize(std::max(FBytes.size() * 2, FUsed + n));
        return FBytes.data() + FUsed;
    }
    void Wrote(size_t n) { FUsed += n; }

private:
    // Puts the UTF-16 text gathered so far behind the bytes, in the form.
    void Drain();
    std::string Encoded() const;

    TStream& FStream;
    TTextForm FForm;
    String FBuffer;           // UTF-16 text after the bytes
    std::vector<char> FBytes; // the text's bytes in the form, up to FUsed
    size_t FUsed = 0;
};

// Reads a file's lines as the framework's string list splits them (CR, LF or CR LF end a line; a last
// line needs no end), from the stream's position, a piece at a time.
class TFileLineReader {
public:
    // Decodes by the byte-order mark: UTF-16 in either order, UTF-8, else as unmarked says (ANSI or OEM).
    explicit TFileLineReader(TStream& stream, TTextForm unmarked = TTextForm::Ansi);
    // Decodes with the given encoding; its own byte-order mark at the start is skipped.
    TFileLineReader(TStream& stream, TEncoding* encoding);

    // Called after each piece the reader takes while it looks for a line's end, so that a long line
    // does not hold up the caller's work between lines.
    std::function<void()> OnPiece;
    // Called, and expected to raise, when a line grows past maxChars characters without an end; a
    // reader without it takes lines of any length.
    void LimitLineLength(size_t maxChars, std::function<void()> raise);

    // The next line, or false at the end of the file. The view lasts until the next call.
    bool ReadLine(StringView& line);
    // Whether the text ends as a saved file ends: with a line end (CR or LF) that is a whole character.
    // False for a file of no text, a last line without its end, or UTF-16 that ends inside a unit.
    // Looks at the stream's last bytes and puts the stream's position back.
    bool EndsWithLineEnd();

private:
    enum class Kind { Ansi, Oem, Utf8, Utf16LE, Utf16BE, Ascii };

    void Fill();
    size_t CutCharacterBytes(size_t usable) const;

    TStream& FStream;
    Kind FKind = Kind::Ansi;
    Int64 FTextStart = 0;       // where the text begins in the stream, after its byte-order mark
    std::vector<Byte> FPending; // bytes read and not yet decoded
    String FText;               // decoded text; lines start at FPos
    size_t FPos = 0;
    size_t FSearched = 0; // FText before this holds no line end after FPos
    bool FEof = false;
    size_t FMaxLine = 0; // 0: no limit
    std::function<void()> FRaiseLongLine;
};

} // namespace gridtext
