// Documents as .docx files: the model written as WordprocessingML through libxml2's writer into a zip
// container made in memory by minizip, saved through a temporary file that replaces the target only once
// complete; and such files read back (paragraphs, their alignment, tables and bookmarks).
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlwriter.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "platform/framework/ComObj.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/UString.h"
#include "platform/servers/DocumentModel.h"
#include "platform/servers/ZipMemory.h"

namespace servers {

namespace {

const Char* const kDocxSource = u"Document";
const char* const kWordNamespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// A document part or file larger than this is refused rather than read into memory.
constexpr Int64 kMaxDocxBytes = Int64(256) << 20;

[[noreturn]] void DocxFail(const String& message) {
    throw EOleException(message, kDispEException, kDocxSource);
}

bool IsSurrogate(Char c) {
    return c >= 0xD800 && c < 0xE000;
}

[[noreturn]] void DocxDamaged(const String& fileName, const String& detail) {
    DocxFail(u"The file \"" + fileName + u"\" is not a document or is damaged (" + detail + u").");
}

// ---- Writing ---------------------------------------------------------------------------------------

const char* const kContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "</Types>";

const char* const kPackageRelationships =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/>"
    "</Relationships>";

struct BookmarkEvent {
    Int64 pos;
    bool start;
    size_t id;
};

// WordprocessingML for the model, bookmarks placed at their positions.
class DocxWriter {
public:
    explicit DocxWriter(const TDocModel& model) : FModel(model) {
        for (size_t i = 0; i < model.Bookmarks().size(); ++i) {
            FEvents.push_back({model.Bookmarks()[i].start, true, i});
            FEvents.push_back({std::max(model.Bookmarks()[i].start, model.Bookmarks()[i].end), false, i});
        }
        std::stable_sort(FEvents.begin(), FEvents.end(), [](const BookmarkEvent& a, const BookmarkEvent& b) {
            return a.pos != b.pos ? a.pos < b.pos : a.start && !b.start;
        });
        FBuffer = xmlBufferCreate();
        FWriter = xmlNewTextWriterMemory(FBuffer, 0);
    }
    ~DocxWriter() {
        if (FWriter)
            xmlFreeTextWriter(FWriter);
        xmlBufferFree(FBuffer);
    }
    DocxWriter(const DocxWriter&) = delete;
    DocxWriter& operator=(const DocxWriter&) = delete;

    std::string Write() {
        Check(xmlTextWriterStartDocument(FWriter, "1.0", "UTF-8", "yes"));
        Check(xmlTextWriterStartElement(FWriter, BAD_CAST "w:document"));
        Check(xmlTextWriterWriteAttribute(FWriter, BAD_CAST "xmlns:w", BAD_CAST kWordNamespace));
        Start("w:body");
        const auto& blocks = FModel.Blocks();
        for (size_t i = 0; i < blocks.size(); ++i) {
            if (const auto* paragraph = std::get_if<TDocParagraph>(&blocks[i]))
                Paragraphs(*paragraph, i + 1 == blocks.size());
            else
                Table(*std::get<std::shared_ptr<TDocTable>>(blocks[i]));
        }
        Start("w:sectPr");
        Start("w:pgSz");
        Attribute("w:w", "11906");
        Attribute("w:h", "16838");
        End();
        Start("w:pgMar");
        for (const char* side : {"w:top", "w:right", "w:bottom", "w:left"})
            Attribute(side, "1440");
        End();
        End();
        End(); // body
        End(); // document
        Check(xmlTextWriterEndDocument(FWriter));
        xmlFreeTextWriter(FWriter);
        FWriter = nullptr;
        return std::string(reinterpret_cast<const char*>(xmlBufferContent(FBuffer)),
                           size_t(xmlBufferLength(FBuffer)));
    }

private:
    void Check(int result) {
        if (result < 0)
            DocxFail(u"The document could not be written.");
    }
    void Start(const char* name) { Check(xmlTextWriterStartElement(FWriter, BAD_CAST name)); }
    void End() { Check(xmlTextWriterEndElement(FWriter)); }
    void Attribute(const char* name, const std::string& value) {
        Check(xmlTextWriterWriteAttribute(FWriter, BAD_CAST name, BAD_CAST value.c_str()));
    }
    void Empty(const char* name) {
        Start(name);
        End();
    }

    // The bookmark starts and ends due at the current position (all that remain, at the very end).
    void Bookmarks(bool all = false) {
        while (FNextEvent < FEvents.size() && (all || FEvents[FNextEvent].pos <= FPos)) {
            const BookmarkEvent& event = FEvents[FNextEvent++];
            Start(event.start ? "w:bookmarkStart" : "w:bookmarkEnd");
            Attribute("w:id", std::to_string(event.id));
            if (event.start)
                Attribute("w:name", StringToUtf8(FModel.Bookmarks()[event.id].name));
            End();
        }
    }

    void Run() {
        if (FRun.empty())
            return;
        Start("w:r");
        Start("w:t");
        Attribute("xml:space", "preserve");
        Check(xmlTextWriterWriteString(FWriter, BAD_CAST StringToUtf8(FRun).c_str()));
        End();
        End();
        FRun.clear();
    }

    void OpenParagraph(Integer alignment) {
        Start("w:p");
        static const char* const names[] = {"left", "center", "right", "both"};
        if (alignment > kAlignLeft && alignment <= kAlignJustify) {
            Start("w:pPr");
            Start("w:jc");
            Attribute("w:val", names[alignment]);
            End();
            End();
        }
    }

    // One paragraph of the body, or a cell's paragraphs separated by "\r".
    void Paragraphs(const TDocParagraph& paragraph, bool last) {
        OpenParagraph(paragraph.alignment);
        const String& text = paragraph.text;
        for (size_t i = 0; i < text.size(); ++i) {
            const Char c = text[i];
            if (FNextEvent < FEvents.size() && FEvents[FNextEvent].pos <= FPos) {
                Run();
                Bookmarks();
            }
            ++FPos;
            if (c == u'\r') {
                Run();
                End();
                OpenParagraph(paragraph.alignment);
            } else if (c == u'\t' || c == u'\v') {
                Run();
                Start("w:r");
                Empty(c == u'\t' ? "w:tab" : "w:br");
                End();
            } else if (IsSurrogate(c)) {
                // A surrogate pair goes in whole; half of one, like the other control characters,
                // has no place in XML and is left out.
                const bool pair =
                    c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000;
                if (pair) {
                    FRun += c;
                    FRun += text[++i];
                    ++FPos;
                }
            } else if (c >= 0x20 && c != 0xFFFE && c != 0xFFFF) {
                FRun += c;
            }
        }
        Run();
        Bookmarks(last);
        ++FPos; // the paragraph or cell mark
        End();
    }

    void Table(const TDocTable& table) {
        Start("w:tbl");
        Start("w:tblPr");
        Start("w:tblW");
        Attribute("w:w", "0");
        Attribute("w:type", "auto");
        End();
        Start("w:tblBorders");
        for (const char* side : {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"}) {
            Start(side);
            Attribute("w:val", "single");
            Attribute("w:sz", "4");
            Attribute("w:space", "0");
            Attribute("w:color", "auto");
            End();
        }
        End();
        End();
        // The columns share the text width of the page.
        const std::string width = std::to_string(std::max<Integer>(1, 9026 / table.cols));
        Start("w:tblGrid");
        for (Integer c = 0; c < table.cols; ++c) {
            Start("w:gridCol");
            Attribute("w:w", width);
            End();
        }
        End();
        for (Integer r = 0; r < table.rows; ++r) {
            Start("w:tr");
            for (Integer c = 0; c < table.cols; ++c) {
                Start("w:tc");
                Start("w:tcPr");
                Start("w:tcW");
                Attribute("w:w", width);
                Attribute("w:type", "dxa");
                End();
                End();
                Paragraphs(table.Cell(r, c), false);
                End();
            }
            End();
            ++FPos; // the end-of-row mark
        }
        End();
    }

    const TDocModel& FModel;
    std::vector<BookmarkEvent> FEvents;
    size_t FNextEvent = 0;
    Int64 FPos = 0;
    String FRun;
    xmlBufferPtr FBuffer = nullptr;
    xmlTextWriterPtr FWriter = nullptr;
};

void AddPart(zipFile zip, const char* name, const std::string& bytes) {
    zip_fileinfo info{};
    // 1 January 2000: a fixed stamp, so that saving the same document twice gives the same bytes.
    info.tmz_date.tm_year = 2000;
    info.tmz_date.tm_mday = 1;
    if (zipOpenNewFileInZip64(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, bytes.size() >= 0xFFFFFFFFu) != ZIP_OK ||
        zipWriteInFileInZip(zip, bytes.data(), unsigned(bytes.size())) != ZIP_OK ||
        zipCloseFileInZip(zip) != ZIP_OK)
        DocxFail(u"The document could not be packed.");
}

// ---- Reading ---------------------------------------------------------------------------------------

bool IsWord(const xmlNode* node, const char* name) {
    return node->type == XML_ELEMENT_NODE && node->ns && node->ns->href &&
           std::strcmp(reinterpret_cast<const char*>(node->ns->href), kWordNamespace) == 0 &&
           std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

std::string WordAttribute(const xmlNode* node, const char* name) {
    xmlChar* value = xmlGetNsProp(node, BAD_CAST name, BAD_CAST kWordNamespace);
    if (!value)
        return {};
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

Integer AlignmentOf(const std::string& value) {
    if (value == "center")
        return kAlignCenter;
    if (value == "right" || value == "end")
        return kAlignRight;
    if (value == "both" || value == "distribute")
        return kAlignJustify;
    return kAlignLeft;
}

class DocxReader {
public:
    explicit DocxReader(TDocModel& model) : FModel(model) {}

    void Body(const xmlNode* body) {
        auto& blocks = FModel.Blocks();
        blocks.clear();
        BlocksIn(body);
        if (blocks.empty() || !std::holds_alternative<TDocParagraph>(blocks.back()))
            blocks.emplace_back(TDocParagraph{});
        for (auto& [id, bookmark] : FOpen)
            FModel.Bookmarks().push_back({bookmark.name, bookmark.start, bookmark.start});
    }

private:
    void BlocksIn(const xmlNode* parent) {
        for (const xmlNode* node = parent->children; node; node = node->next) {
            if (IsWord(node, "p")) {
                TDocParagraph paragraph;
                Paragraph(node, paragraph);
                FPos += 1;
                FModel.Blocks().emplace_back(std::move(paragraph));
            } else if (IsWord(node, "tbl")) {
                Table(node);
            } else if (IsWord(node, "bookmarkStart") || IsWord(node, "bookmarkEnd")) {
                Bookmark(node);
            } else if (IsWord(node, "sdt") || IsWord(node, "sdtContent") || IsWord(node, "customXml") ||
                       IsWord(node, "ins")) {
                BlocksIn(node);
            }
        }
    }

    void Bookmark(const xmlNode* node) {
        const std::string id = WordAttribute(node, "id");
        if (IsWord(node, "bookmarkStart")) {
            const String name = Utf8ToString(WordAttribute(node, "name"));
            if (!name.empty())
                FOpen[id] = {name, FPos, FPos};
            return;
        }
        const auto it = FOpen.find(id);
        if (it == FOpen.end())
            return;
        FModel.Bookmarks().push_back({it->second.name, it->second.start, FPos});
        FOpen.erase(it);
    }

    // The text of a paragraph's runs, in document order; FPos follows it.
    void Runs(const xmlNode* parent, TDocParagraph& paragraph) {
        for (const xmlNode* node = parent->children; node; node = node->next) {
            if (node->type != XML_ELEMENT_NODE)
                continue;
            if (IsWord(node, "pPr")) {
                for (const xmlNode* property = node->children; property; property = property->next)
                    if (IsWord(property, "jc"))
                        paragraph.alignment = AlignmentOf(WordAttribute(property, "val"));
            } else if (IsWord(node, "t")) {
                xmlChar* content = xmlNodeGetContent(node);
                const String text = Utf8ToString(content ? reinterpret_cast<const char*>(content) : "");
                xmlFree(content);
                for (Char c : text)
                    if (c != u'\r' && c != u'\n' && c != u'\a') {
                        paragraph.text += c;
                        ++FPos;
                    }
            } else if (IsWord(node, "tab")) {
                paragraph.text += u'\t';
                ++FPos;
            } else if (IsWord(node, "br") || IsWord(node, "cr")) {
                paragraph.text += u'\v';
                ++FPos;
            } else if (IsWord(node, "bookmarkStart") || IsWord(node, "bookmarkEnd")) {
                Bookmark(node);
            } else if (IsWord(node, "rPr") || IsWord(node, "delText") || IsWord(node, "instrText") ||
                       IsWord(node, "drawing") || IsWord(node, "pict") || IsWord(node, "del")) {
                continue;
            } else {
                Runs(node, paragraph); // runs, hyperlinks, fields and inserted text hold runs
            }
        }
    }

    void Paragraph(const xmlNode* node, TDocParagraph& paragraph) { Runs(node, paragraph); }

    // A cell's paragraphs, nested tables' text among them, as one text with "\r" between paragraphs.
    void CellContent(const xmlNode* parent, TDocParagraph& cell, bool& first) {
        for (const xmlNode* node = parent->children; node; node = node->next) {
            if (IsWord(node, "p")) {
                if (!first) {
                    cell.text += u'\r';
                    ++FPos;
                }
                TDocParagraph paragraph;
                Runs(node, paragraph);
                if (first)
                    cell.alignment = paragraph.alignment;
                cell.text += paragraph.text;
                first = false;
            } else if (IsWord(node, "tbl") || IsWord(node, "tr") || IsWord(node, "tc") ||
                       IsWord(node, "sdt") || IsWord(node, "sdtContent")) {
                CellContent(node, cell, first);
            } else if (IsWord(node, "bookmarkStart") || IsWord(node, "bookmarkEnd")) {
                Bookmark(node);
            }
        }
    }

    void Table(const xmlNode* node) {
        std::vector<std::vector<TDocParagraph>> rows;
        size_t cols = 0;
        for (const xmlNode* row = node->children; row; row = row->next) {
            if (!IsWord(row, "tr"))
                continue;
            std::vector<TDocParagraph>& cells = rows.emplace_back();
            for (const xmlNode* cell = row->children; cell; cell = cell->next) {
                if (!IsWord(cell, "tc"))
                    continue;
                TDocParagraph content;
                bool first = true;
                CellContent(cell, content, first);
                ++FPos; // the end-of-cell mark
                cells.push_back(std::move(content));
                if (Int64(rows.size()) * Int64(std::max(cols, cells.size())) > kMaxDocTableCells)
                    DocxFail(u"The document holds a table too large to open.");
            }
            cols = std::max(cols, cells.size());
            ++FPos; // the end-of-row mark
        }
        if (rows.empty() || cols == 0)
            return;
        auto table = std::make_shared<TDocTable>();
        table->rows = Integer(rows.size());
        table->cols = Integer(cols);
        table->cells.reserve(rows.size() * cols);
        // Rows with fewer cells are completed with empty ones, which take their marks' places.
        for (auto& cells : rows) {
            FPos += Int64(cols - cells.size());
            cells.resize(cols);
            for (TDocParagraph& cell : cells) {
                table->textLength += Int64(cell.text.size());
                table->cells.push_back(std::move(cell));
            }
        }
        FModel.Blocks().emplace_back(std::move(table));
    }

    struct OpenBookmark {
        String name;
        Int64 start;
        Int64 end;
    };
    TDocModel& FModel;
    Int64 FPos = 0;
    std::map<std::string, OpenBookmark> FOpen;
};

std::string ReadDocumentPart(const String& fileName) {
    std::string bytes;
    {
        TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
        const Int64 size = file.Size();
        if (size > kMaxDocxBytes)
            DocxDamaged(fileName, u"too large");
        bytes.resize(size_t(size));
        file.ReadBuffer(bytes.data(), Integer(size));
    }
    zlib_filefunc64_def functions = ZipMemoryFunctions(bytes);
    unzFile zip = unzOpen2_64("", &functions);
    if (!zip)
        DocxDamaged(fileName, u"no zip container");
    std::string part;
    bool ok = unzLocateFile(zip, "word/document.xml", 0) == UNZ_OK;
    unz_file_info64 info{};
    ok = ok && unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK &&
         Int64(info.uncompressed_size) <= kMaxDocxBytes && unzOpenCurrentFile(zip) == UNZ_OK;
    if (ok) {
        char buffer[65536];
        for (;;) {
            const int count = unzReadCurrentFile(zip, buffer, sizeof buffer);
            if (count < 0 || Int64(part.size()) + count > kMaxDocxBytes) {
                ok = false;
                break;
            }
            if (count == 0)
                break;
            part.append(buffer, size_t(count));
        }
        if (unzCloseCurrentFile(zip) == UNZ_CRCERROR)
            ok = false;
    }
    unzClose(zip);
    if (!ok)
        DocxDamaged(fileName, u"no readable word/document.xml");
    return part;
}

} // namespace

void SaveDocx(const TDocModel& model, const String& fileName) {
    const std::string document = DocxWriter(model).Write();
    std::string bytes;
    zlib_filefunc64_def functions = ZipMemoryFunctions(bytes);
    zipFile zip = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &functions);
    if (!zip)
        DocxFail(u"The document could not be packed.");
    try {
        AddPart(zip, "[Content_Types].xml", kContentTypes);
        AddPart(zip, "_rels/.rels", kPackageRelationships);
        AddPart(zip, "word/document.xml", document);
    } catch (...) {
        zipClose(zip, nullptr);
        throw;
    }
    if (zipClose(zip, nullptr) != ZIP_OK)
        DocxFail(u"The document could not be packed.");
    try {
        TAtomicFileStream file(fileName);
        file.WriteBuffer(bytes.data(), Integer(bytes.size()));
        file.Commit();
    } catch (const EOleException&) {
        throw;
    } catch (const Exception& e) {
        DocxFail(u"The document \"" + fileName + u"\" cannot be saved. " + e.Message());
    }
}

TDocModel LoadDocx(const String& fileName) {
    std::string part;
    try {
        part = ReadDocumentPart(fileName);
    } catch (const EOleException&) {
        throw;
    } catch (const Exception& e) {
        DocxFail(u"The document \"" + fileName + u"\" cannot be opened. " + e.Message());
    }
    xmlDocPtr xml = xmlReadMemory(part.data(), int(part.size()), "document.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!xml)
        DocxDamaged(fileName, u"bad XML");
    TDocModel model;
    try {
        const xmlNode* root = xmlDocGetRootElement(xml);
        const xmlNode* body = nullptr;
        if (root && IsWord(root, "document"))
            for (const xmlNode* node = root->children; node && !body; node = node->next)
                if (IsWord(node, "body"))
                    body = node;
        if (!body)
            DocxDamaged(fileName, u"no document body");
        DocxReader(model).Body(body);
    } catch (...) {
        xmlFreeDoc(xml);
        throw;
    }
    xmlFreeDoc(xml);
    return model;
}

} // namespace servers
