// Zip files made and read by tests of the servers' packages (documents, workbooks), with minizip.
#pragma once

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <initializer_list>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace servers_testing {

// Writes a zip of the parts, in order; false when minizip fails.
inline bool WriteZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& parts) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    for (const auto& [name, bytes] : parts) {
        zip_fileinfo info{};
        ok = ok &&
             zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                   Z_DEFAULT_COMPRESSION, 0) == ZIP_OK &&
             zipWriteInFileInZip(zip, bytes.data(), unsigned(bytes.size())) == ZIP_OK &&
             zipCloseFileInZip(zip) == ZIP_OK;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// Every part of a zip by name, uncompressed; empty when the file is no zip.
inline std::map<std::string, std::string> ReadZip(const std::string& path) {
    std::map<std::string, std::string> parts;
    unzFile zip = unzOpen64(path.c_str());
    if (!zip)
        return parts;
    for (int at = unzGoToFirstFile(zip); at == UNZ_OK; at = unzGoToNextFile(zip)) {
        char name[512];
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
            unzOpenCurrentFile(zip) != UNZ_OK)
            break;
        std::string& bytes = parts[name];
        char buffer[4096];
        for (int n; (n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, size_t(n));
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    return parts;
}

// The string value of an XPath expression on a part, with the prefixes bound to their namespaces;
// "<not XML>" or "<error>" when the part or the expression does not read.
inline std::string XPathText(const std::string& part, const std::string& expression,
                             std::initializer_list<std::pair<const char*, const char*>> namespaces) {
    xmlDocPtr doc = xmlReadMemory(part.data(), int(part.size()), "part.xml", nullptr, XML_PARSE_NONET);
    if (!doc)
        return "<not XML>";
    xmlXPathContextPtr context = xmlXPathNewContext(doc);
    for (const auto& [prefix, uri] : namespaces)
        xmlXPathRegisterNs(context, BAD_CAST prefix, BAD_CAST uri);
    xmlXPathObjectPtr result = xmlXPathEvalExpression(BAD_CAST expression.c_str(), context);
    std::string value = "<error>";
    if (result) {
        xmlChar* text = xmlXPathCastToString(result);
        value = reinterpret_cast<const char*>(text);
        xmlFree(text);
        xmlXPathFreeObject(result);
    }
    xmlXPathFreeContext(context);
    xmlFreeDoc(doc);
    return value;
}

} // namespace servers_testing
