#pragma once
#include "LoadedModule.h"

#include <QString>
#include <functional>
#include <utility>

// The app's side of a module loaded on first use: the module's start function, or a program
// that links the module in, installs the module's functions here, and the first use while none
// are installed loads the module. `Functions` tests true once installed. Main thread only.
template <typename Functions>
class ModuleHook {
public:
    // `beforeLoading` runs each time the module is about to be asked for.
    explicit ModuleHook(QString module, std::function<void()> beforeLoading = {})
        : module(std::move(module)), beforeLoading(std::move(beforeLoading))
    {
    }

    void install(Functions parts) { installed = std::move(parts); }

    // The installed functions, loading the module first when there are none; null when it did not load.
    const Functions* get()
    {
        if (!installed) {
            if (beforeLoading)
                beforeLoading();
            LoadedModule::load(module);
        }
        return installed ? &installed : nullptr;
    }

private:
    QString module;
    std::function<void()> beforeLoading;
    Functions installed{};
};
