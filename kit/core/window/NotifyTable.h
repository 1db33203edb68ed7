#pragma once
// Table dispatch for a window's Notify: rows of (control name, notification type, handler).
// Whole-name rows are tried first, in table order, and the first match wins; only when none
// matches are the prefix rows tried, for names built from data ("btnSelect" + an id). A prefix
// row with an empty name takes every sender.
//
//   const CSomeWnd::Row CSomeWnd::kRows[] = {
//       {L"btnOk", kit::kNotifyClick, &CSomeWnd::OnOk},
//       {L"btnSelect", kit::kNotifyClick, &CSomeWnd::OnSelect, kit::NameMatch::Prefix},
//   };
//   void CSomeWnd::Notify(kit::TNotifyUI& msg) { kit::DispatchNotify(kRows, msg, *this); }

#include <cstddef>
#include <cwchar>

#include "kit/core/TNotifyUI.h"
#include "kit/core/controls/CControlUI.h"

namespace kit {

enum class NameMatch { Whole, Prefix };

template <class Target>
struct NotifyRow {
    const wchar_t* name;
    const wchar_t* type;
    void (Target::*handler)(TNotifyUI& msg);
    NameMatch match = NameMatch::Whole;
};

// True when a row ran. A notification without a sender matches no row.
template <class Target, std::size_t N>
bool DispatchNotify(const NotifyRow<Target> (&rows)[N], TNotifyUI& msg, Target& target) {
    if (!msg.pSender) return false;
    const std::wstring& name = msg.pSender->GetName();
    for (const NameMatch pass : {NameMatch::Whole, NameMatch::Prefix}) {
        for (const NotifyRow<Target>& row : rows) {
            if (row.match != pass || msg.sType != row.type) continue;
            const bool hit = pass == NameMatch::Whole
                                 ? name == row.name
                                 : name.compare(0, std::wcslen(row.name), row.name) == 0;
            if (!hit) continue;
            (target.*row.handler)(msg);
            return true;
        }
    }
    return false;
}

}  // namespace kit
