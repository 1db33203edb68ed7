// The web editor's content read back from the page source.

#include <gtest/gtest.h>

#include "broadcast/editor/RichTextExtract.h"

// Checks how rich text gets out of the web editor's page and into a saved task. A table of page
// sources first goes straight through ExtractRichText. The EditorTest cases then reach the content
// page in two ways: by a WM_RICHTEXT_READY message with the page text put into the browser control
// by hand, and by the click that leaves page 2 with the browser running. The last case carries on
// to the save and looks for the same content in the request body.
TEST(RichTextExtract, ContentOfTheMarkedElement) {
    struct Case {
        const char* what;
        // The expected content stops at the end tag that balances the marked element. In the
        // nested row the depth runs 1, 2, 1, 2, 3, 2, 1, 0, so the div holding x is left out.
        const wchar_t* source;
        // Tells an absent value from an empty one: a marked element without an end tag is found
        // with empty content, while a source without the mark gives no value at all.
        bool found;
        const wchar_t* content;
    } cases[] = {
        {"inner markup kept", L"<div class=\"text-elem\">Hello <b>world</b></div>", true,
         L"Hello <b>world</b>"},
        {"nested divs survive", L"<div class=\"text-elem\"><div>a</div><div><div>b</div></div></div><div>x</div>",
         true, L"<div>a</div><div><div>b</div></div>"},
        {"attributes and a table",
         L"<body><div id=\"e\" class=\"x text-elem\" style=\"color:red\"><table border=\"1\"><tr>"
         L"<td><div align=\"center\">1</div></td></tr></table></div><p>after</p></body>",
         true,
         L"<table border=\"1\"><tr><td><div align=\"center\">1</div></td></tr></table>"},
        {"upper-case end tag", L"<DIV class=text-elem>A<div>B</div></DIV>", true, L"A<div>B</div>"},
        {"another kind of element", L"<section class=\"text-elem\"><div>a</div></section>", true,
         L"<div>a</div>"},
        {"a divider is not a div", L"<div class=\"text-elem\"><divider>x</divider></div>", true,
         L"<divider>x</divider>"},
        {"a comment holding a tag", L"<div class=\"text-elem\">a<!-- </div> -->b</div>", true,
         L"a<!-- </div> -->b"},
        {"no end tag", L"<div class=\"text-elem\">Hello", true, L""},
        {"no mark", L"<div>Hello</div>", false, L""},
        {"no > after the mark", L"<div class=\"text-elem", false, L""},
        {"empty element", L"<div class=\"text-elem\"></div>", true, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto content = ExtractRichText(c.source);
        // A mismatch here ends the whole test, so the rows after it do not run.
        ASSERT_EQ(content.has_value(), c.found);
        if (content) {
            EXPECT_EQ(*content, c.content);
        }
    }
}

#include <memory>

#include "EditorFixture.h"
#include "CommonTools/StringConvert.h"
#include "platform/loop/WindowMessages.h"
#include "shell/browser/CCefBrowserUI.h"

TEST_F(EditorTest, RichTextReadBackFromTheBrowser) {
    CAddBroadcastWndUI* e = Open(1);
    // The skin's browser control, which the content page reads.
    auto* cef = dynamic_cast<CCefBrowserUI*>(e->GetPaintManager().FindControl(L"cef"));
    ASSERT_NE(cef, nullptr);
    cef->m_strPageText = L"<html><div class=\"text-elem\"><div>通知</div><p>下午<b>三点</b></p></div></html>";
    EXPECT_EQ(e->HandleMessage(WM_RICHTEXT_READY, 0x69A, 0), -1);  // lParam 0: not taken
    // The page text is already in place, so empty content shows that the message was refused, not
    // that there was nothing to read.
    EXPECT_TRUE(e->ContentPage().RichText().empty());
    e->HandleMessage(WM_RICHTEXT_READY, 0x69A, 1);
    EXPECT_EQ(CommonTools::StringToWString(e->ContentPage().RichText()), L"<div>通知</div><p>下午<b>三点</b></p>");
    // A page without the mark keeps the content it had.
    cef->m_strPageText = L"<html></html>";
    e->HandleMessage(WM_RICHTEXT_READY, 0x69A, 1);
    // Rests on the content stored by the message before; a fresh editor would be empty here.
    EXPECT_FALSE(e->ContentPage().RichText().empty());
}

// The skin's own browser: the emulator's web editor loaded on choosing rich text, its text
// taken on the way to the terminals and sent with the title as the task's content.
TEST_F(EditorTest, RichTextTakenFromTheWebEditorAndSaved) {
    CAddBroadcastWndUI* e = Open(1);
    driver_->Find(L"editBroadName")->SetText(L"演练通知");
    AddSlot(L"15", L"00", L"15", L"10");
    ASSERT_TRUE(driver_->Click(L"ckWeek4"));
    ASSERT_TRUE(driver_->Click(L"btnSecondStep"));
    ASSERT_EQ(e->Step(), 1);
    ASSERT_TRUE(driver_->Click(L"optUseRich"));
    ASSERT_NE(e->ContentPage().RichBrowser(), nullptr) << "the skin holds no browser";
    // The next step reads the text from this browser, so it has to exist before btnThirdStep is
    // clicked.
    ASSERT_TRUE(PumpUntil([&] { return e->ContentPage().RichBrowser()->HasBrowser(); }));
    driver_->Find(L"editHeadTitle")->SetText(L"消防演练");
    ASSERT_TRUE(driver_->Click(L"btnThirdStep"));
    // The text is already stored when the click returns; the step is checked after the Advance
    // below.
    EXPECT_EQ(CommonTools::StringToWString(e->ContentPage().RichText()),
              L"<p>请全体师生注意：下午三点举行消防演练。</p>");
    driver_->Advance(10);
    ASSERT_EQ(e->Step(), 2);
    ChooseTerminal(L"102_0");
    ASSERT_TRUE(driver_->Click(L"btnComplete"));
    driver_->Pump();
    EXPECT_EQ(e->Result(), 1);
    const auto added = RequestsTo("/api/broadcast/add");
    // Stops the test here, since added[0] below needs an element.
    ASSERT_EQ(added.size(), 1u);
    EXPECT_NE(added[0].body.find(R"("Type":15)"), std::string::npos) << added[0].body;
    EXPECT_EQ(added[0].body.find(R"("Files")"), std::string::npos) << "rich text carries no files";
    EXPECT_NE(added[0].body.find(R"("Content":"<p>)"), std::string::npos) << added[0].body;
    const auto pages = RequestsTo("/editor/editor.html");
    // One request for the whole run: choosing rich text, reading it back and saving must not load
    // the page again.
    ASSERT_EQ(pages.size(), 1u);
}
