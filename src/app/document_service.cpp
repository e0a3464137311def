// New documents on behalf of the tool commands.
#include "app/document_service.h"

#include "app/pevrane_app.h"

CPevraneDoc* NewSqlDocument(const WCHAR* title)
{
    CPevraneApp* app = GetPevraneApp();
    return app != nullptr ? app->NewDocument(title) : nullptr;
}
