// New documents on behalf of the tool commands.
#include "document/document_service.h"

#include "document/app_services.h"

CPevraneDoc* NewSqlDocument(const WCHAR* title)
{
    CAppServices* app = GetAppServices();
    return app != nullptr ? app->NewDocument(title) : nullptr;
}
