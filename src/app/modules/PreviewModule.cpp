#include "PreviewModule.h"
#include "diagnostics/views/PreviewLiveCheck.h"
#include "preview/PreviewLauncher.h"
#include "preview/views/PreviewEngine.h"
#include "preview/views/PreviewWindow.h"

void PreviewModule::install()
{
    PreviewEngine::prepare();
    PreviewLauncher::install(PreviewWindow::show);
    PreviewLiveCheck::install();
}
