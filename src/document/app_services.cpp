// The application's services, registered by the application object.
#include "document/app_services.h"

namespace {

CAppServices* g_app_services = nullptr;

} // namespace

void SetAppServices(CAppServices* services)
{
    g_app_services = services;
}

CAppServices* GetAppServices()
{
    return g_app_services;
}
