/*
 * Readies the web engine, then fills the preview's hooks with functions that do their work when
 * called.
 */
#include "PreviewModule.h"
#include "diagnostics/views/PreviewLiveCheck.h"
#include "preview/PreviewLauncher.h"
#include "preview/views/PreviewEngine.h"
#include "preview/views/PreviewProcessHost.h"
#include "preview/views/PreviewWeb.h"
#include "preview/views/PreviewWindow.h"

void PreviewModule::install()
{
    PreviewEngine::prepare();
    PreviewLauncher::install(PreviewWindow::show);
    PreviewLauncher::installProcess(PreviewProcessHost::run);
    // Nothing here deletes the view; it belongs to whoever calls the factory.
    PreviewWebFrame::install([](const QString& site, int cssWidth) { return new PreviewWeb(site, cssWidth); });
    PreviewLiveCheck::install();
}
