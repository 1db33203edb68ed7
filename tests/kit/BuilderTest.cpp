/*
 * Builds small skins from XML text and from files and checks what comes out: controls with the
 * right attributes, or a null with a logged reason. Some tests call CDialogBuilder directly,
 * others open a window on the skin and read the result back through the log, control names and the
 * paint manager. Skins kept in files are found through the static resource path, which SkinFolder
 * switches for one test and puts back. The last test calls the attribute parsers alone, with no
 * window.
 */
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <gtest/gtest.h>

#include "kit/core/controls/CLabelUI.h"
#include "kit/core/skin/AttributeParser.h"
#include "kit/core/skin/CDialogBuilder.h"
#include "kit/core/test/Driver.h"
#include "kit/core/window/CPaintManagerUI.h"

using kit::test::Driver;

namespace {

// A resource folder of its own for one test, removed afterwards.
struct SkinFolder {
    std::string path;
    // Initialised before the constructor body runs, so it holds the path that was set before this
    // folder replaces it.
    std::wstring previous = kit::CPaintManagerUI::GetResourcePath();
    SkinFolder() {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char buffer[] = "/tmp/kitskinXXXXXX";
        path = mkdtemp(buffer);
        // Widening char by char is correct only for ASCII, which the template and the name mkdtemp
        // fills in are.
        kit::CPaintManagerUI::SetResourcePath(std::wstring(path.begin(), path.end()));
    }
    // The old path goes back first, so the resource path never names a folder that is already
    // deleted.
    ~SkinFolder() {
        kit::CPaintManagerUI::SetResourcePath(previous);
        std::string cmd = "rm -rf '" + path + "'";
        (void)!system(cmd.c_str());
    }
    void Write(const std::string& name, const std::string& text) const {
        // The temporary stream closes at the end of the statement, so the file is complete on disk
        // before a test opens it as a skin.
        std::ofstream(path + "/" + name) << text;
    }
};

// A label under a tag the kit cannot build by itself: without an onCreateControl callback that
// returns one, <Badge> is logged as unknown and skipped.
class BadgeUI : public kit::CLabelUI {
public:
    std::wstring GetClass() const override { return L"Badge"; }
};

}  // namespace

TEST(KitBuilder, MalformedXmlLogsWhereAndBuildsNothing) {
    Driver driver;
    kit::CDialogBuilder builder;
    // The Label is never closed, so the closing VerticalLayout tag does not match the innermost
    // open element.
    EXPECT_EQ(builder.Create(L"<Window><VerticalLayout><Label></VerticalLayout></Window>"),
              nullptr);
    EXPECT_NE(builder.GetLastError().find(L"XML error at line 1"), std::wstring::npos);
    EXPECT_TRUE(driver.LogContains("XML error"));
    // The same Create takes markup or a file name; here the name leads to no file, and the log has
    // to carry that name.
    EXPECT_EQ(builder.Create(L"Missing.xml"), nullptr);
    EXPECT_TRUE(driver.LogContains("Missing.xml"));
    EXPECT_EQ(builder.Create(), nullptr) << "rebuilding without a parsed skin fails cleanly";
}

TEST(KitBuilder, AWindowWithABrokenSkinStillOpensAndCloses) {
    Driver driver;
    // The text ends inside the Label tag, so nothing of the skin is built, yet the window must
    // still get a handle.
    auto* window = driver.Open(L"<Window size=\"100,100\"><Label name=\"x\"");
    ASSERT_NE(window->GetHWND(), 0u);
    EXPECT_TRUE(driver.LogContains("opens without its skin"));
    EXPECT_EQ(driver.Find(L"x"), nullptr);
    window->Close(2);
    // Queued messages run before the handle is read, because the test expects it to be gone only
    // after them.
    driver.Pump();
    EXPECT_EQ(window->GetHWND(), 0u);
}

TEST(KitBuilder, UnknownAttributesTagsAndValuesAreLoggedAndSkipped) {
    Driver driver;
    driver.Open(
        LR"(<Window size="200,100"><VerticalLayout>
        <Label name="l" height="20" colour="red"/>
        <Gizmo name="g"><Label name="inside"/></Gizmo>
        <Label name="v" textcolor="#12" height="abc" text="kept"/>
        <Label name="p"><Label name="child"/></Label>
      </VerticalLayout></Window>)");
    EXPECT_TRUE(driver.LogContains("line 2: <Label name='l'> has no attribute 'colour'"));
    EXPECT_TRUE(driver.LogContains("line 3: unknown control <Gizmo>"));
    EXPECT_TRUE(driver.LogContains("textcolor=\"#12\" has a value that cannot be read"));
    EXPECT_TRUE(driver.LogContains("height=\"abc\""));
    EXPECT_TRUE(driver.LogContains("<Label> cannot hold controls"));
    EXPECT_EQ(driver.Find(L"g"), nullptr);
    // An unknown tag takes its whole subtree with it, even children of a known kind.
    EXPECT_EQ(driver.Find(L"inside"), nullptr);
    // A bad attribute costs only itself: l keeps its height beside the unknown colour, and v keeps
    // its text beside two unreadable values.
    EXPECT_EQ(driver.Attribute(L"l", L"height"), L"20");
    EXPECT_EQ(driver.Attribute(L"v", L"text"), L"kept");
}

TEST(KitBuilder, IncludeDefaultsFontsAndCustomTags) {
    // Declared before the driver and so destroyed after it: the skin files outlast the windows
    // that were built from them.
    SkinFolder folder;
    folder.Write("Card.xml",
                 R"(<HorizontalLayout name="card" width="80" height="40"><Badge name="badge"/>
        <Label name="caption" text="卡片"/></HorizontalLayout>)");
    folder.Write("Main.xml", R"(<?xml version="1.0" encoding="utf-8"?>
        <Window size="300,200" caption="0,0,0,30" roundcorner="4,4">
          <Font id="5" name="Noto Sans CJK SC" size="14" bold="true"/>
          <Default name="Badge" value="font=&quot;5&quot; textcolor=&quot;0xFF0000&quot;"/>
          <VerticalLayout name="root"><Include source="Card.xml"/></VerticalLayout>
        </Window>)");
    Driver driver;
    auto* window = driver.Open(L"Main.xml");
    window->onCreateControl = nullptr;
    EXPECT_TRUE(driver.LogContains("unknown control <Badge>"));

    // Again with the callback that knows the custom tag.
    auto* second = new kit::test::SkinWindow(L"Main.xml", L"Second");
    // Set between construction and Create, since the skin is built during Create and the callback
    // has to know <Badge> by then.
    second->onCreateControl = [](const std::wstring& cls) -> kit::CControlUI* {
        return cls == L"Badge" ? new BadgeUI : nullptr;
    };
    second->Create(0, L"second", 0, 0);
    auto& pm = second->GetPaintManager();
    auto* badge = dynamic_cast<BadgeUI*>(pm.FindControl(L"badge"));
    ASSERT_NE(badge, nullptr);
    // The badge in Card.xml has no attributes but its name. Font 5 and the red come from the
    // Default in Main.xml, so defaults reach into included files.
    EXPECT_EQ(badge->GetFont(), 5);
    EXPECT_EQ(badge->GetTextColor(), 0xFFFF0000u);
    EXPECT_EQ(pm.GetFontInfo(5).size, 14);
    EXPECT_TRUE(pm.GetFontInfo(5).bold);
    EXPECT_EQ(pm.GetInitSize().cx, 300);
    EXPECT_EQ(pm.Resources().WindowAttribute(L"caption"), L"0,0,0,30");
    EXPECT_EQ(pm.FindControl(L"caption")->GetText(), L"卡片");
    EXPECT_EQ(second->GetWindowRect().right, 300);
    // This window was made with new here and not by Driver::Open, so the test deletes it, while
    // the driver still exists.
    delete second;
}

TEST(KitBuilder, ACardParsedOnceIsBuiltManyTimes) {
    Driver driver;
    kit::CDialogBuilder builder;
    std::unique_ptr<kit::CControlUI> first(builder.Create(L"<Label name=\"n\" text=\"a\"/>"));
    ASSERT_NE(first, nullptr);
    // Create without arguments builds again from the markup parsed by the call above. Each call
    // returns a separate control that the caller owns, hence the two unique_ptrs.
    std::unique_ptr<kit::CControlUI> second(builder.Create());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(second->GetText(), L"a");
}

TEST(KitAttributes, ValuesReadAsTheKitWritesThem) {
    using namespace kit;
    // Six digits get an alpha of FF, so 0x00ff00 reads as 0xFF00FF00; eight digits bring their own
    // alpha, first. Other lengths, such as the seven of #1234567, are refused.
    DWORD c = 0;
    EXPECT_TRUE(kit::ParseColor(L"#ffffff", c));
    EXPECT_EQ(c, 0xFFFFFFFFu);
    EXPECT_TRUE(kit::ParseColor(L"0x00ff00", c));
    EXPECT_EQ(c, 0xFF00FF00u) << "six digits are opaque";
    EXPECT_TRUE(kit::ParseColor(L"0x8000FF00", c));
    EXPECT_EQ(c, 0x8000FF00u);
    EXPECT_TRUE(kit::ParseColor(L"#FF1BCBCB", c));
    EXPECT_EQ(c, 0xFF1BCBCBu);
    for (const wchar_t* bad : {L"", L"#12", L"0xGG0000", L"red", L"#1234567"})
        EXPECT_FALSE(kit::ParseColor(bad, c)) << bad;

    RECT r{};
    // Blanks around the commas and negative numbers are accepted, but the count must be exactly
    // four.
    EXPECT_TRUE(kit::ParseRect(L"0, -7,0 ,0", r));
    EXPECT_EQ(r.top, -7);
    EXPECT_FALSE(kit::ParseRect(L"1,2,3", r));
    EXPECT_FALSE(kit::ParseRect(L"1,2,3,4,5", r));
    SIZE s{};
    EXPECT_TRUE(kit::ParseSize(L"16,16", s));
    EXPECT_FALSE(kit::ParseSize(L"16", s));

    kit::TImageInfo img;
    // A value without key='...' pairs is taken whole as the file name.
    EXPECT_TRUE(kit::ParseImageDescription(L"web/a.png", img));
    EXPECT_EQ(img.file, L"web/a.png");
    EXPECT_TRUE(
        kit::ParseImageDescription(L"file='web/选中带背景.png' source='0,0,10,10' "
                                   L"dest='25,8,32,15' corner='12,12,50,12' fade='128'",
                                   img));
    EXPECT_EQ(img.file, L"web/选中带背景.png");
    EXPECT_EQ(img.dest.left, 25);
    EXPECT_EQ(img.corner.right, 50);
    EXPECT_EQ(img.fade, 128);
    EXPECT_TRUE(img.hasSource);
    EXPECT_FALSE(kit::ParseImageDescription(L"file='a.png", img)) << "unterminated quote";
    // One bad part refuses the whole description, be it a fade out of range or an unknown key,
    // even when the file is readable.
    EXPECT_FALSE(kit::ParseImageDescription(L"file='a.png' fade='300'", img));
    EXPECT_FALSE(kit::ParseImageDescription(L"file='a.png' bogus='1'", img));
    EXPECT_FALSE(kit::ParseImageDescription(L"dest='1,2,3,4'", img)) << "no file";

    // ParseAlign replaces the horizontal bits only. After "center" the vertical and single-line
    // flags are still there, and "right" clears DT_CENTER before it sets DT_RIGHT; both bits
    // together would ask for two alignments.
    UINT flags = DT_VCENTER | DT_SINGLELINE;
    EXPECT_TRUE(kit::ParseAlign(L"center", flags));
    EXPECT_EQ(flags, DT_VCENTER | DT_SINGLELINE | DT_CENTER);
    EXPECT_TRUE(kit::ParseAlign(L"right", flags));
    EXPECT_EQ(flags & (DT_CENTER | DT_RIGHT), DT_RIGHT);
    EXPECT_FALSE(kit::ParseAlign(L"middle", flags));
}
