#include "app/modules/MediaModule.h"

#include <QtGlobal>

// What platform/LoadedModule runs once nubrik-media.so is loaded.
extern "C" Q_DECL_EXPORT void nubrik_media_start()
{
    MediaModule::install();
}
