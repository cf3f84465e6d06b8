// Start-up registration of the platform's automation servers.
#include "platform/servers/Servers.h"

#include "platform/servers/Database.h"
#include "platform/servers/Document.h"
#include "platform/servers/Management.h"
#include "platform/servers/Spreadsheet.h"
#include "platform/servers/XMLDOM.h"

namespace servers {

// Registers the spreadsheet, management, XML DOM, database and document servers in that order,
// each through its own Register function.
void RegisterServers() {
    RegisterSpreadsheetServer();
    RegisterManagementServer();
    RegisterXMLDOMServer();
    RegisterDatabaseServer();
    RegisterDocumentServer();
}

} // namespace servers
