#include "app/modules/PreviewModule.h"

#include <QtGlobal>

// What platform/LoadedModule runs once nubrik-preview.so is loaded.
extern "C" Q_DECL_EXPORT void nubrik_preview_start()
{
    PreviewModule::install();
}
