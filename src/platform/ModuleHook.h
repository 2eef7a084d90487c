#pragma once
#include "LoadedModule.h"

#include <QString>
#include <functional>
#include <utility>

// The app's side of a part loaded on first use: the module's start function, or a program that
// links the part in, installs the part's functions here, and the first use while none are
// installed loads the module. `Parts` tests true once installed. Main thread only.
template <typename Parts>
class ModuleHook {
public:
    // `beforeLoading` runs each time the module is about to be asked for.
    explicit ModuleHook(QString module, std::function<void()> beforeLoading = {})
        : module(std::move(module)), beforeLoading(std::move(beforeLoading))
    {
    }

    void install(Parts parts) { installed = std::move(parts); }

    // The installed parts, loading the module first when there are none; null when it did not load.
    const Parts* get()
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
    Parts installed{};
};
