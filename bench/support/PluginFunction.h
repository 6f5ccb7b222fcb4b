// An external function the plug-in registered with the simulated host, called as the host calls
// it but without the host's calculation and without what the host does after a call (its event
// loop and recording): the plug-in's part alone.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "fmx/FMX.h"
#include "host/SimulatedHost.h"

namespace bench {

class PluginFunction {
public:
    // Aborts when the plug-in registered no function of that name.
    PluginFunction(host::SimulatedHost& sim, const char16_t* name) : registration_(sim.Host().Functions().Find(name))
    {
        if (!registration_)
            std::abort();
    }
    // The result text of a call with text parameters; aborts when the call fails.
    std::string Call(const std::vector<std::string>& texts) const
    {
        fmx::DataVectAutoPtr params;
        fmx::LocaleAutoPtr locale;
        for (const std::string& text : texts) {
            fmx::TextAutoPtr t;
            t->AssignWithLength(text.data(), uint32_t(text.size()), fmx::kEncoding_UTF8);
            fmx::DataAutoPtr d;
            d->SetAsText(*t, *locale);
            params->PushBack(*d);
        }
        fmx::DataAutoPtr result;
        if (registration_->callback(registration_->functionId, nullptr, *params, *result) != 0)
            std::abort();
        std::vector<char> text(size_t(result->GetAsText().GetSize()) * 4 + 1);
        result->GetAsText().GetBytes(text.data(), uint32_t(text.size()), 0, fmx::kTextEnd, fmx::kEncoding_UTF8);
        return text.data();
    }

private:
    std::optional<host::Registration> registration_;
};

}  // namespace bench
