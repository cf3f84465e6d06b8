// The XML DOM server's automation objects over libxml2's tree.
//
// Node objects are made as callers reach them and point into the parsed tree, which they keep alive: a
// caller may hold a node after the document loaded another file. Objects answer their members through
// one switch on the name rather than a table built per object, since a walk makes an object for every
// node of the file.
#include "platform/servers/XMLDOM.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/framework/ComObj.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/UString.h"

namespace servers {

const Char* const kXMLDOMProgId = u"Microsoft.XMLDOM";

namespace {

const Char* const kXMLDOMSource = u"XMLDOM";

// Parsing options: texts stay as written (blanks are judged here, per parent), CDATA sections read as
// text, nothing is fetched from the network, and entities are not substituted, so that external ones are
// never loaded; libxml2 reports nothing on its own.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

[[noreturn]] void Fail(const String& message) {
    throw EOleException(message, kDispEException, kXMLDOMSource);
}

// Whether a member name is the given one, without regard to case (member names are ASCII).
bool IsMember(const String& name, std::u16string_view member) {
    if (name.size() != member.size())
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        Char a = name[i];
        Char b = member[i];
        if (a >= u'A' && a <= u'Z')
            a = Char(a + 32);
        if (b >= u'A' && b <= u'Z')
            b = Char(b + 32);
        if (a != b)
            return false;
    }
    return true;
}

[[noreturn]] void Unknown(const String& name) {
    throw EOleError(u"Method '" + name + u"' not supported by automation object");
}

void GetOnly(TDispatchKind kind, const String& name) {
    if (kind == TDispatchKind::PropertyPut)
        Fail(u"The property " + name + u" cannot be set.");
}

struct Document {
    explicit Document(xmlDocPtr d) : doc(d) {}
    ~Document() { xmlFreeDoc(doc); }
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;
    xmlDocPtr doc;
};
using DocumentRef = std::shared_ptr<Document>;

bool IsTextPiece(const xmlNode* node) {
    return node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE ||
           node->type == XML_ENTITY_REF_NODE;
}

// One node as the DOM shows it: an element or an attribute (first == last), or a run of adjacent text
// pieces from first to last.
struct NodeSpan {
    xmlNode* first;
    xmlNode* last;
};

// The end of the text run that starts at first.
xmlNode* RunEnd(xmlNode* first) {
    xmlNode* last = first;
    while (last->next != nullptr && IsTextPiece(last->next))
        last = last->next;
    return last;
}

bool IsBlankRun(const NodeSpan& run) {
    for (const xmlNode* piece = run.first;; piece = piece->next) {
        if (piece->type == XML_ENTITY_REF_NODE)
            return false;
        for (const xmlChar* c = piece->content; c != nullptr && *c != 0; ++c)
            if (*c != ' ' && *c != '\t' && *c != '\r' && *c != '\n')
                return false;
        if (piece == run.last)
            return true;
    }
}

bool HasElementChild(const xmlNode* parent) {
    for (const xmlNode* child = parent->children; child != nullptr; child = child->next)
        if (child->type == XML_ELEMENT_NODE)
            return true;
    return false;
}

// Calls visit for each child the DOM shows of an element: elements and text runs, without the blank
// runs beside elements.
template <typename Visit> void ForEachChild(xmlNode* parent, Visit&& visit) {
    if (parent->type != XML_ELEMENT_NODE)
        return;
    const bool dropBlanks = HasElementChild(parent);
    for (xmlNode* child = parent->children; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) {
            visit(NodeSpan{child, child});
        } else if (IsTextPiece(child)) {
            const NodeSpan run{child, RunEnd(child)};
            child = run.last;
            if (!dropBlanks || !IsBlankRun(run))
                visit(run);
        }
    }
}

void AppendContent(xmlNode* node, std::string& out) {
    if (node->type != XML_ENTITY_REF_NODE) {
        if (node->content != nullptr)
            out += reinterpret_cast<const char*>(node->content);
        return;
    }
    xmlChar* content = xmlNodeGetContent(node);
    if (content != nullptr) {
        out += reinterpret_cast<const char*>(content);
        xmlFree(content);
    }
}

void AppendText(const NodeSpan& span, std::string& out) {
    if (span.first->type == XML_ELEMENT_NODE) {
        ForEachChild(span.first, [&](const NodeSpan& child) { AppendText(child, out); });
        return;
    }
    for (xmlNode* piece = span.first;; piece = piece->next) {
        AppendContent(piece, out);
        if (piece == span.last)
            break;
    }
}

String TextOf(const NodeSpan& span) {
    xmlNode* node = span.first;
    if (node->type == XML_ATTRIBUTE_NODE) {
        xmlChar* value = xmlNodeGetContent(node);
        String text = value != nullptr ? Utf8ToString(reinterpret_cast<const char*>(value)) : String();
        xmlFree(value);
        return text;
    }
    // The usual field: an element holding one plain text.
    if (node->type == XML_ELEMENT_NODE && node->children != nullptr && node->children == node->last &&
        node->children->type == XML_TEXT_NODE && node->children->content != nullptr)
        return Utf8ToString(reinterpret_cast<const char*>(node->children->content));
    std::string out;
    AppendText(span, out);
    return Utf8ToString(out);
}

String NameOf(const xmlNode* node) {
    if (node->type != XML_ELEMENT_NODE && node->type != XML_ATTRIBUTE_NODE)
        return u"#text";
    std::string name;
    if (node->ns != nullptr && node->ns->prefix != nullptr) {
        name = reinterpret_cast<const char*>(node->ns->prefix);
        name += ':';
    }
    name += reinterpret_cast<const char*>(node->name);
    return Utf8ToString(name);
}

class NodeList : public IDispatch {
public:
    NodeList(DocumentRef document, std::vector<NodeSpan> items)
        : FDocument(std::move(document)), FItems(std::move(items)) {}
    Variant Invoke(const String& name, TDispatchKind kind, TDispatchArgs& args) override;

private:
    DocumentRef FDocument;
    std::vector<NodeSpan> FItems;
};

class Node : public IDispatch {
public:
    Node(DocumentRef document, NodeSpan span) : FDocument(std::move(document)), FSpan(span) {}

    Variant Invoke(const String& name, TDispatchKind kind, TDispatchArgs&) override {
        GetOnly(kind, name);
        if (IsMember(name, u"nodeName"))
            return NameOf(FSpan.first);
        if (IsMember(name, u"text"))
            return TextOf(FSpan);
        if (IsMember(name, u"childNodes")) {
            std::vector<NodeSpan> children;
            ForEachChild(FSpan.first, [&](const NodeSpan& child) { children.push_back(child); });
            return Variant(std::make_shared<NodeList>(FDocument, std::move(children)));
        }
        if (IsMember(name, u"attributes")) {
            if (FSpan.first->type != XML_ELEMENT_NODE)
                return Variant::Null();
            std::vector<NodeSpan> attributes;
            for (xmlAttr* attribute = FSpan.first->properties; attribute != nullptr;
                 attribute = attribute->next) {
                xmlNode* node = reinterpret_cast<xmlNode*>(attribute);
                attributes.push_back({node, node});
            }
            return Variant(std::make_shared<NodeList>(FDocument, std::move(attributes)));
        }
        Unknown(name);
    }

private:
    DocumentRef FDocument;
    NodeSpan FSpan;
};

Variant NodeList::Invoke(const String& name, TDispatchKind kind, TDispatchArgs& args) {
    GetOnly(kind, name);
    if (IsMember(name, u"length"))
        return Integer(FItems.size());
    if (IsMember(name, u"item")) {
        if (args.positional.empty())
            throw EOleSysError(u"Invalid number of parameters", kDispEBadParamCount);
        const Int64 index = args.positional[0].AsInt64();
        // As in the DOM, an index outside the list answers null rather than failing.
        if (index < 0 || Int64(FItems.size()) <= index)
            return Variant::Null();
        return Variant(std::make_shared<Node>(FDocument, FItems[size_t(index)]));
    }
    Unknown(name);
}

class ParseError : public IDispatch {
public:
    ParseError(Integer code, Integer line) : FCode(code), FLine(line) {}
    Variant Invoke(const String& name, TDispatchKind kind, TDispatchArgs&) override {
        GetOnly(kind, name);
        if (IsMember(name, u"errorCode"))
            return FCode;
        if (IsMember(name, u"line"))
            return FLine;
        Unknown(name);
    }

private:
    Integer FCode;
    Integer FLine;
};

// libxml2 reads the file through the platform's stream, which opens regular files only.
int ReadFromStream(void* context, char* buffer, int length) {
    try {
        return static_cast<TStream*>(context)->Read(buffer, length);
    } catch (const Exception&) {
        return -1;
    }
}

class XMLDocument : public IDispatch {
public:
    Variant Invoke(const String& name, TDispatchKind kind, TDispatchArgs& args) override {
        GetOnly(kind, name);
        if (IsMember(name, u"load")) {
            if (args.positional.empty())
                throw EOleSysError(u"Invalid number of parameters", kDispEBadParamCount);
            return Load(args.positional[0].AsString());
        }
        if (IsMember(name, u"parseError"))
            return Variant(std::make_shared<ParseError>(FErrorCode, FErrorLine));
        if (IsMember(name, u"documentElement")) {
            xmlNode* root = FDocument ? xmlDocGetRootElement(FDocument->doc) : nullptr;
            if (root == nullptr)
                return Variant::Null();
            return Variant(std::make_shared<Node>(FDocument, NodeSpan{root, root}));
        }
        Unknown(name);
    }

private:
    bool Load(const String& fileName) {
        FDocument.reset();
        FErrorCode = XML_IO_LOAD_ERROR;
        FErrorLine = 0;
        std::unique_ptr<TFileStream> file;
        try {
            file = std::make_unique<TFileStream>(fileName, fmOpenRead | fmShareDenyWrite);
        } catch (const Exception&) {
            return false;
        }
        xmlParserCtxtPtr context = xmlNewParserCtxt();
        if (context == nullptr)
            Fail(u"Out of memory.");
        const std::string url = StringToUtf8(ExpandFileName(fileName));
        xmlDocPtr doc =
            xmlCtxtReadIO(context, ReadFromStream, nullptr, file.get(), url.c_str(), nullptr, kParseOptions);
        if (doc != nullptr && context->wellFormed) {
            FDocument = std::make_shared<Document>(doc);
            FErrorCode = 0;
        } else {
            xmlFreeDoc(doc);
            const xmlError* error = xmlCtxtGetLastError(context);
            if (error != nullptr && error->code != 0) {
                FErrorCode = error->code;
                FErrorLine = error->line;
            } else {
                FErrorCode = XML_ERR_DOCUMENT_EMPTY;
                FErrorLine = 1;
            }
        }
        xmlFreeParserCtxt(context);
        return FErrorCode == 0;
    }

    DocumentRef FDocument;
    Integer FErrorCode = 0;
    Integer FErrorLine = 0;
};

} // namespace

std::shared_ptr<IDispatch> NewXMLDocument() {
    xmlInitParser();
    return std::make_shared<XMLDocument>();
}

void RegisterXMLDOMServer() {
    RegisterOleServer(kXMLDOMProgId, NewXMLDocument);
}

} // namespace servers
