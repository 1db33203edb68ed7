// Table dispatch: which row a notification reaches.

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/CControlUI.h"
#include "kit/core/window/NotifyTable.h"

namespace {

// Sends notifications through a static row table and records which handler each one reaches. Every
// handler appends a label to calls, so a test can tell both that just one ran and which it was.
// DispatchNotify gets the table, the message and the page whose member function a row names, and
// its result says whether a row took the message. Each case builds its own page, sender and
// message, so nothing carries over.
struct Page {
    std::vector<std::string> calls;
    void OnOkFirst(kit::TNotifyUI&) { calls.push_back("ok-first"); }
    void OnOkSecond(kit::TNotifyUI&) { calls.push_back("ok-second"); }
    void OnOkFocus(kit::TNotifyUI&) { calls.push_back("ok-focus"); }
    void OnSelect(kit::TNotifyUI& msg) {
        // Skips the nine characters of btnSelect and keeps the rest, so btnSelect42 records
        // "select 42". A shorter name would put the start beyond the end; the row's prefix rules
        // that out.
        calls.push_back("select " + std::string(msg.pSender->GetName().begin() + 9,
                                                msg.pSender->GetName().end()));
    }
    void OnSelectAll(kit::TNotifyUI&) { calls.push_back("select-all"); }
    void OnAnyText(kit::TNotifyUI&) { calls.push_back("any-text"); }
    using Row = kit::NotifyRow<Page>;
    static const Row kRows[];
};

// The order is part of the test: with the btnSelect prefix row moved below btnSelectAll, the
// whole-name case would pass without proving precedence.
const Page::Row Page::kRows[] = {
    {L"btnSelect", kit::kNotifyClick, &Page::OnSelect, kit::NameMatch::Prefix},
    {L"btnOk", kit::kNotifyClick, &Page::OnOkFirst},
    {L"btnOk", kit::kNotifyClick, &Page::OnOkSecond},
    {L"btnOk", kit::kNotifySetFocus, &Page::OnOkFocus},
    {L"btnSelectAll", kit::kNotifyClick, &Page::OnSelectAll},
    {L"", kit::kNotifyTextChanged, &Page::OnAnyText, kit::NameMatch::Prefix},
};

TEST(NotifyTable, FirstWholeNameMatchWinsThenPrefixRows) {
    struct Case {
        const wchar_t* name;
        const wchar_t* type;
        bool ran;
        const char* call;
    } cases[] = {
        {L"btnOk", kit::kNotifyClick, true, "ok-first"},         // two rows match: the first
        {L"btnOk", kit::kNotifySetFocus, true, "ok-focus"},      // same name, other type
        {L"btnSelect42", kit::kNotifyClick, true, "select 42"},  // name built from data
        {L"btnSelectAll", kit::kNotifyClick, true,
         "select-all"},  // whole name beats an earlier prefix row
        {L"btnSelect", kit::kNotifyClick, true, "select "},
        {L"editName", kit::kNotifyTextChanged, true, "any-text"},  // empty prefix: every sender
        {L"btnOkay", kit::kNotifyClick, false, ""},  // no whole-name match for a longer name
        {L"btnMissing", kit::kNotifyClick, false, ""},
        {L"btnOk", kit::kNotifyKillFocus, false, ""},
        {L"btnSel", kit::kNotifyClick, false, ""},  // shorter than the prefix
    };
    for (const Case& c : cases) {
        Page page;
        kit::CControlUI sender;
        sender.SetName(c.name);
        kit::TNotifyUI msg;
        msg.sType = c.type;
        msg.pSender = &sender;
        EXPECT_EQ(kit::DispatchNotify(Page::kRows, msg, page), c.ran)
            << std::wstring(c.name).size();
        if (c.ran) {
            ASSERT_EQ(page.calls.size(), 1u);
            EXPECT_EQ(page.calls[0], c.call);
        } else {
            EXPECT_TRUE(page.calls.empty());
        }
    }
}

TEST(NotifyTable, NoSenderReachesNoRow) {
    Page page;
    kit::TNotifyUI msg;
    msg.sType = kit::kNotifyTextChanged;
    // The last row has this type and an empty prefix, so the refusal comes from the absent sender.
    EXPECT_FALSE(kit::DispatchNotify(Page::kRows, msg, page));
    EXPECT_TRUE(page.calls.empty());
}

}  // namespace
