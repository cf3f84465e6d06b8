// Start-up registration of the platform's automation servers.
#include "platform/servers/Servers.h"

#include "platform/servers/Database.h"
#include "platform/servers/Document.h"
#include "platform/servers/Management.h"
#include "platform/servers/Spreadsheet.h"

namespace servers {

void RegisterServers() {
    RegisterSpreadsheetServer();
    RegisterManagementServer();
    RegisterDatabaseServer();
    RegisterDocumentServer();
}

} // namespace servers
