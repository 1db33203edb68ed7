#pragma once
// The state filters of the monitor's two card views: an option's name and the state it shows.

#include <cstddef>
#include <string>

#include "kit/core/controls/COptionUI.h"
#include "kit/core/window/CPaintManagerUI.h"

struct FilterOption {
    const wchar_t* name;
    int filter;
};

template <std::size_t N>
int FilterOf(const FilterOption (&options)[N], const std::wstring& name, int fallback) {
    for (const FilterOption& o : options)
        if (name == o.name) return o.filter;
    return fallback;
}

// A filter whose list could not be read again goes back to the one the cards were built
// under: the option shown always names what the cards show.
template <std::size_t N>
void SelectFilterQuietly(kit::CPaintManagerUI& pm, const FilterOption (&options)[N], int filter) {
    for (const FilterOption& o : options)
        if (o.filter == filter)
            if (auto* option = dynamic_cast<kit::COptionUI*>(pm.FindControl(o.name)))
                option->Selected(true, false);
}
