// ObjectTextToBinary and ObjectBinaryToText.
#include "platform/framework/ObjectText.h"

#include <charconv>
#include <cmath>

#include "platform/framework/Filer.h"
#include "platform/framework/Parser.h"
#include "platform/rtl/Consts.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exhaustion.h"
#include "platform/rtl/UString.h"

namespace {

// Text to binary.

class TTextConverter {
public:
    // The writer buffers output in blocks of 4096 bytes. Run writes the signature and then exactly
    // one root object, and flushes only at the end. Any text after the root object's closing end
    // is never read.
    TTextConverter(TStream& input, TStream& output) : FParser(input), FWriter(output, 4096) {}

    void Run() {
        FWriter.WriteSignature();
        ConvertObject();
        FWriter.FlushBuffer();
    }

private:
    // Objects and values share one depth counter. Every ConvertObject and ConvertValue enters it
    // and leaves it again on its way out. Going past MaxFilerNesting raises the parser's format
    // error, so deeply nested text stops with an error before the recursion can go any deeper.
    void Enter() {
        if (++FNesting > MaxFilerNesting)
            FParser.Error(Consts::SInvalidStreamFormat);
    }

    // A header begins with one of the words inherited, inline or object. If none of them is there,
    // CheckTokenSymbol reports object as the word it expected.
    void ConvertHeader() {
        bool isInherited = FParser.TokenSymbolIs(u"inherited");
        bool isInline = FParser.TokenSymbolIs(u"inline");
        if (!isInherited && !isInline)
            FParser.CheckTokenSymbol(u"object");
        FParser.NextToken();
        FParser.CheckToken(toSymbol);
        String className = FParser.TokenString();
        String objectName;
        // With one symbol, as in "object TForm1", that symbol is the class and the object name
        // stays empty. With "object Form1: TForm1", the first symbol becomes the object name and
        // the one after the colon becomes the class.
        if (FParser.NextToken() == u':') {
            FParser.NextToken();
            FParser.CheckToken(toSymbol);
            objectName = className;
            className = FParser.TokenString();
            FParser.NextToken();
        }
        TFilerFlags flags;
        Integer position = 0;
        if (isInherited)
            flags.Include(ffInherited);
        if (isInline)
            flags.Include(ffInline);
        // An optional "[3]" after the names gives the child position 3 and sets ffChildPos.
        // Without it the position stays 0 and the flag stays off.
        if (FParser.Token() == u'[') {
            FParser.NextToken();
            FParser.CheckToken(toInteger);
            position = static_cast<Integer>(FParser.TokenInt());
            flags.Include(ffChildPos);
            FParser.NextToken();
            FParser.CheckToken(u']');
            FParser.NextToken();
        }
        // The order here is the prefix, then the class, then the object name, which may be empty.
        // TBinaryConverter::ConvertHeader reads them back in the same order.
        FWriter.WritePrefix(flags, position);
        FWriter.WriteStr(className);
        FWriter.WriteStr(objectName);
    }

    bool AtObjectOrEnd() const {
        return FParser.TokenSymbolIs(u"end") || FParser.TokenSymbolIs(u"object") ||
               FParser.TokenSymbolIs(u"inherited") || FParser.TokenSymbolIs(u"inline");
    }

    // The binary form of an object is two lists, each closed by a list end: first its properties,
    // then its child objects. Properties must come before any child. A property after a child
    // reaches ConvertHeader and fails the object check there.
    void ConvertObject() {
        Enter();
        ConvertHeader();
        while (!AtObjectOrEnd()) {
            // At end of input this check can only fail. It reports the missing end instead of
            // looping on a token that never changes.
            if (FParser.Token() == toEOF)
                FParser.CheckTokenSymbol(u"end");
            ConvertProperty();
        }
        FWriter.WriteListEnd();
        while (!FParser.TokenSymbolIs(u"end")) {
            if (FParser.Token() == toEOF)
                FParser.CheckTokenSymbol(u"end");
            ConvertObject();
        }
        FWriter.WriteListEnd();
        // Steps past the end that closes this object, so that the caller sees the next sibling or
        // its own end.
        FParser.NextToken();
        --FNesting;
    }

    void ConvertProperty() {
        FParser.CheckToken(toSymbol);
        String name = FParser.TokenString();
        FParser.NextToken();
        // Dotted names are joined into one string, so "Font.Name = ..." is written as the single
        // name "Font.Name".
        while (FParser.Token() == u'.') {
            FParser.NextToken();
            FParser.CheckToken(toSymbol);
            name += u"." + FParser.TokenString();
            FParser.NextToken();
        }
        FWriter.WriteStr(name);
        FParser.CheckToken(u'=');
        FParser.NextToken();
        ConvertValue();
    }

    // Each case leaves the parser on the value's last token, and the shared NextToken at the
    // bottom steps past it. The string and binary cases return early because they have already
    // moved on.
    void ConvertValue() {
        Enter();
        switch (FParser.Token()) {
        case toSymbol:
            FWriter.WriteIdent(FParser.TokenComponentIdent());
            break;
        case toString:
        case toWString: {
            String text = FParser.TokenString();
            // Pieces joined by '+' become one string: 'ab' + 'cd' is written once as "abcd". The
            // loop's NextToken already stands on the token after the last piece.
            while (FParser.NextToken() == u'+') {
                FParser.NextToken();
                if (FParser.Token() != toWString)
                    FParser.CheckToken(toString);
                text += FParser.TokenString();
            }
            FWriter.WriteString(text);
            // Returning here skips the shared NextToken, which would otherwise drop the token that
            // follows the string.
            --FNesting;
            return;
        }
        case toInteger:
            FWriter.WriteInteger(FParser.TokenInt());
            break;
        case toFloat:
            // The suffix letter picks the binary type: 1.5s is a single, 30000c is currency, a d
            // suffix is a date, and no suffix is a float.
            switch (FParser.FloatType()) {
            case u's':
                FWriter.WriteSingle(static_cast<float>(FParser.TokenFloat()));
                break;
            case u'c': {
                double value = FParser.TokenFloat();
                // Written as a negated comparison so that NaN fails as well. It keeps the count of
                // ten-thousandths inside the signed 64-bit range that the binary side reads back
                // as an Int64.
                if (!(std::fabs(value) < 9.2e18))
                    FParser.Error(Consts::SInvalidPropertyValue);
                // The text holds the currency in ten-thousandths, the same whole number the binary
                // side prints, so 30000c is passed on as 3.0.
                FWriter.WriteCurrency(value / 10000.0);
                break;
            }
            case u'd':
                FWriter.WriteDate(FParser.TokenFloat());
                break;
            default:
                FWriter.WriteFloat(FParser.TokenFloat());
            }
            break;
        // Each set member, whether a symbol or an integer, is written as a string. An empty string
        // ends the set, so "[]" writes only that terminator.
        case u'[':
            FParser.NextToken();
            FWriter.WriteValue(vaSet);
            if (FParser.Token() != u']') {
                for (;;) {
                    if (FParser.Token() != toInteger)
                        FParser.CheckToken(toSymbol);
                    FWriter.WriteStr(FParser.TokenString());
                    if (FParser.NextToken() == u']')
                        break;
                    FParser.CheckToken(u',');
                    FParser.NextToken();
                }
            }
            FWriter.WriteStr(String());
            break;
        case u'(':
            FParser.NextToken();
            FWriter.WriteListBegin();
            while (FParser.Token() != u')') {
                // Like the object loops, this turns a missing ')' at end of input into an error
                // instead of an endless loop.
                if (FParser.Token() == toEOF)
                    FParser.CheckToken(u')');
                ConvertValue();
            }
            FWriter.WriteListEnd();
            break;
        case u'{': {
            TMemoryStream bytes;
            FParser.HexToBinary(bytes);
            FWriter.WriteBinary(static_cast<const Byte*>(bytes.Memory()), static_cast<Integer>(bytes.Size()));
            // Returning skips the shared NextToken and leaves the token position to HexToBinary.
            --FNesting;
            return;
        }
        // A collection is '<', then items of the form "item [n] properties end", then '>'. Each
        // item becomes an optional integer index followed by a property list closed by a list end.
        // A final list end closes the whole collection.
        case u'<':
            FParser.NextToken();
            FWriter.WriteValue(vaCollection);
            while (FParser.Token() != u'>') {
                FParser.CheckTokenSymbol(u"item");
                FParser.NextToken();
                if (FParser.Token() == u'[') {
                    FParser.NextToken();
                    FParser.CheckToken(toInteger);
                    FWriter.WriteInteger(FParser.TokenInt());
                    FParser.NextToken();
                    FParser.CheckToken(u']');
                    FParser.NextToken();
                }
                FWriter.WriteListBegin();
                while (!FParser.TokenSymbolIs(u"end")) {
                    if (FParser.Token() == toEOF)
                        FParser.CheckTokenSymbol(u"end");
                    ConvertProperty();
                }
                FWriter.WriteListEnd();
                // Steps past the item's end, to the next item or to '>'.
                FParser.NextToken();
            }
            FWriter.WriteListEnd();
            break;
        default:
            // Any token that cannot start a value, such as ')' or '=', is reported as an invalid
            // property value.
            FParser.Error(Consts::SInvalidPropertyValue);
        }
        FParser.NextToken();
        --FNesting;
    }

    TParser FParser;
    TWriter FWriter;
    Integer FNesting = 0;
};

// Binary to text.

class TBinaryConverter {
public:
    TBinaryConverter(TStream& input, TStream& output) : FReader(input, 4096), FOutput(output) {}

    void Run() {
        FReader.ReadSignature();
        ConvertObject();
        Flush();
    }

private:
    // LineLength counts source characters per line of string text. BytesPerLine gives 64 hex
    // digits per line of binary data.
    static constexpr Integer LineLength = 64;
    static constexpr Integer BytesPerLine = 32;

    // Only WriteStr flushes, at 4096 bytes. WriteAscii and the hex digits in ConvertBinary append
    // without flushing, so the buffer can run past 4096 until the next WriteStr or the final Flush
    // in Run.
    void WriteStr(const String& text) {
        FText += StringToUtf8(text);
        if (FText.size() >= 4096)
            Flush();
    }
    void WriteAscii(const char* text) { FText += text; }
    void Flush() {
        if (!FText.empty())
            FOutput.WriteBuffer(FText.data(), static_cast<Integer>(FText.size()));
        FText.clear();
    }
    void NewLine() {
        WriteAscii("\r\n");
        WriteIndent();
    }
    // FNesting serves both as the indentation, two spaces per level, and as the depth guard in
    // Enter.
    void WriteIndent() { FText.append(static_cast<std::size_t>(FNesting) * 2, ' '); }

    // Levels here are indentation levels: objects, lists, collections, items, and long strings and
    // binary data. The cap is twice MaxFilerNesting, and going over it raises EReadError.
    void Enter() {
        if (FNesting >= MaxFilerNesting * 2)
            throw EReadError(Consts::SInvalidStreamFormat);
        ++FNesting;
    }

    void ConvertHeader() {
        TFilerFlags flags;
        Integer position;
        FReader.ReadPrefix(flags, position);
        String className = FReader.ReadStr();
        String objectName = FReader.ReadStr();
        WriteIndent();
        if (flags.Contains(ffInherited))
            WriteAscii("inherited ");
        else if (flags.Contains(ffInline))
            WriteAscii("inline ");
        else
            WriteAscii("object ");
        // An unnamed object is printed as "object TForm1". A named one is printed as "object
        // Form1: TForm1", which ConvertHeader on the text side splits back apart.
        if (!objectName.empty())
            WriteStr(objectName + u": ");
        WriteStr(className);
        if (flags.Contains(ffChildPos))
            WriteStr(u" [" + IntToStr(position) + u"]");
        WriteAscii("\r\n");
    }

    void ConvertObject() {
        ConvertHeader();
        // Enter comes after the header, so the header and its end line sit at the outer indent
        // while properties and children go one level deeper.
        Enter();
        while (!FReader.EndOfList())
            ConvertProperty();
        FReader.ReadListEnd();
        while (!FReader.EndOfList())
            ConvertObject();
        FReader.ReadListEnd();
        --FNesting;
        WriteIndent();
        WriteAscii("end\r\n");
    }

    void ConvertProperty() {
        WriteIndent();
        WriteStr(FReader.ReadStr());
        WriteAscii(" = ");
        ConvertValue();
        WriteAscii("\r\n");
    }

    // Printable ASCII goes between quotes, every other character (the quote too) as #code; long text is
    // cut into lines joined by '+'.
    void WriteString(const String& text) {
        // An empty string is written as '' and opens no indentation level.
        if (text.empty()) {
            WriteAscii("''");
            return;
        }
        Enter();
        // Text longer than 64 characters starts on its own line, one level deeper.
        if (static_cast<Integer>(text.size()) > LineLength)
            NewLine();
        std::size_t i = 0;
        std::size_t lineStart = 0;
        while (i < text.size()) {
            bool lineBreak = false;
            Char c = text[i];
            // A run of printable ASCII other than the quote goes between quotes. Any other
            // character becomes #code, so "it's" is printed as 'it'#39's'.
            if (c >= u' ' && c != u'\'' && c <= 127) {
                std::size_t j = i;
                do
                    ++i;
                while (i < text.size() && text[i] >= u' ' && text[i] != u'\'' && text[i] <= 127 &&
                       static_cast<Integer>(i - lineStart) < LineLength);
                // The run stops once 64 characters have been taken since lineStart. That marks a
                // break after this piece.
                if (static_cast<Integer>(i - lineStart) >= LineLength)
                    lineBreak = true;
                WriteAscii("'");
                WriteStr(text.substr(j, i - j));
                WriteAscii("'");
            } else {
                WriteAscii("#");
                WriteStr(IntToStr(static_cast<Integer>(c)));
                ++i;
                if (static_cast<Integer>(i - lineStart) >= LineLength)
                    lineBreak = true;
            }
            // A break is written only if text remains, so a string never ends with a dangling '+'.
            if (lineBreak && i < text.size()) {
                WriteAscii(" +");
                NewLine();
                lineStart = i;
            }
        }
        --FNesting;
    }

    // The shortest text that reads back as the same double, always recognisable as a real.
    static String FloatText(double value) {
        char buffer[64];
        auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
        std::string text(buffer, error == std::errc() ? end : buffer);
        // Shortest round-trip text such as "3" gets ".0" so that it reads back as a real and not
        // an integer. The letter n covers "inf" and "nan", which are left as they are.
        if (text.find_first_of(".eEn") == std::string::npos)
            text += ".0";
        return Utf8ToString(text);
    }

    void ConvertBinary() {
        std::vector<Byte> bytes = FReader.ReadBinary();
        static const char digits[] = "0123456789ABCDEF";
        WriteAscii("{");
        Enter();
        // Bytes are written as uppercase hex, high nibble first: the byte 165 becomes "A5". Each
        // group of 32 starts a new indented line, and empty data prints as "{}".
        for (std::size_t i = 0; i < bytes.size(); i += BytesPerLine) {
            NewLine();
            for (std::size_t j = i; j < bytes.size() && j < i + BytesPerLine; ++j) {
                FText += digits[bytes[j] >> 4];
                FText += digits[bytes[j] & 15];
            }
        }
        --FNesting;
        WriteAscii("}");
    }

    void ConvertValue() {
        switch (FReader.NextValue()) {
        case vaList:
            FReader.ReadValue();
            WriteAscii("(");
            Enter();
            while (!FReader.EndOfList()) {
                NewLine();
                ConvertValue();
            }
            FReader.ReadListEnd();
            --FNesting;
            WriteAscii(")");
            break;
        // Every integer width is read through ReadInt64 and printed in decimal, with no suffix.
        case vaInt8:
        case vaInt16:
        case vaInt32:
        case vaInt64:
            WriteStr(IntToStr(FReader.ReadInt64()));
            break;
        case vaExtended:
        case vaDouble:
            WriteStr(FloatText(FReader.ReadFloat()));
            break;
        // The suffixes s, c and d match the letters that FloatType picks on the text side.
        case vaSingle:
            WriteStr(FloatText(FReader.ReadSingle()) + u"s");
            break;
        case vaCurrency: {
            // The ten-thousandths as the whole number they are; going through a double would print
            // 3 units as 2.9999999999999996.
            FReader.ReadValue();
            Int64 units;
            FReader.Read(&units, 8);
            WriteStr(IntToStr(units) + u"c");
            break;
        }
        case vaDate:
            WriteStr(FloatText(FReader.ReadDate()) + u"d");
            break;
        case vaString:
        case vaLString:
        case vaWString:
        case vaUTF8String:
            WriteString(FReader.ReadString());
            break;
        // Identifiers and the constant values are each printed as the text that ReadIdent returns.
        case vaIdent:
        case vaFalse:
        case vaTrue:
        case vaNil:
        case vaNull:
            WriteStr(FReader.ReadIdent());
            break;
        case vaBinary:
            ConvertBinary();
            break;
        // Members are read until the empty-string terminator and printed comma-separated, so an
        // empty set prints as "[]".
        case vaSet: {
            FReader.ReadValue();
            WriteAscii("[");
            bool first = true;
            for (;;) {
                String name = FReader.ReadStr();
                if (name.empty())
                    break;
                if (!first)
                    WriteAscii(", ");
                WriteStr(name);
                first = false;
            }
            WriteAscii("]");
            break;
        }
        case vaCollection:
            FReader.ReadValue();
            WriteAscii("<");
            Enter();
            while (!FReader.EndOfList()) {
                NewLine();
                WriteAscii("item");
                TValueType next = FReader.NextValue();
                // Only Int8, Int16 and Int32 values in this position are taken as an item index
                // and printed as " [n]". The item's property list must follow, which CheckValue
                // enforces.
                if (next == vaInt8 || next == vaInt16 || next == vaInt32) {
                    WriteAscii(" [");
                    WriteStr(IntToStr(FReader.ReadInt64()));
                    WriteAscii("]");
                }
                WriteAscii("\r\n");
                FReader.CheckValue(vaList);
                Enter();
                while (!FReader.EndOfList())
                    ConvertProperty();
                FReader.ReadListEnd();
                --FNesting;
                WriteIndent();
                WriteAscii("end");
            }
            FReader.ReadListEnd();
            --FNesting;
            WriteAscii(">");
            break;
        // Any other value type, including a stray list end, stops the conversion as an invalid
        // stream.
        default:
            throw EReadError(Consts::SInvalidStreamFormat);
        }
    }

    TReader FReader;
    TStream& FOutput;
    std::string FText;
    Integer FNesting = 0;
};

} // namespace

// A description that memory cannot hold is refused as an unreadable stream is.
void ObjectTextToBinary(TStream& input, TStream& output) {
    RaiseOnExhaustion([&] { TTextConverter(input, output).Run(); },
                      [] { throw EReadError(Consts::SReadError); });
}

void ObjectBinaryToText(TStream& input, TStream& output) {
    // Running out of memory is reported as a read error here too.
    RaiseOnExhaustion([&] { TBinaryConverter(input, output).Run(); },
                      [] { throw EReadError(Consts::SReadError); });
}
