// The content page's files: the library's files of the chosen type as check-box tiles, the
// chosen files as cards beside them, the search over the tiles and the count; the page's
// rows, its check and its part of the save.

#include "broadcast/editor/EditorContentPage.h"

#include <algorithm>

#include "CommonTools/GbkFit.h"
#include "CommonTools/StringConvert.h"
#include "broadcast/cards/CardControls.h"
#include "broadcast/editor/ContentKinds.h"
#include "broadcast/editor/FileIcons.h"
#include "broadcast/editor/SaveCollect.h"
#include "broadcast/editor/SlotRules.h"
#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/CButtonUI.h"
#include "kit/core/controls/CCheckBoxUI.h"
#include "kit/core/controls/CComboUI.h"
#include "kit/core/controls/CLabelUI.h"
#include "kit/core/controls/COptionUI.h"
#include "kit/core/controls/CSliderUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "kit/core/layout/CTabLayoutUI.h"
#include "platform/strings/CaseFold.h"
#include "platform/strings/Utf8Wide.h"
#include "service/LoginGlobals.h"
#include "service/ResourceService.h"
#include "service/WebAddresses.h"
#include "shell/browser/CCefBrowserUI.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/dialogs/ServerAnswer.h"

namespace {

std::wstring Wide(const std::string& s) { return CommonTools::StringToWString(s); }

// The key shared by tiles, cards and m_selectedFiles, such as "12___song.mp3". It uses the plain
// Name, not the shown one, and lets a card find its tile again.
std::wstring KeyOf(const ResourceFileInfo& f) { return Wide(f.ID) + L"___" + Wide(f.Name); }

// The name shown: the server's own, whole.
std::wstring ShownName(const ResourceFileInfo& f) {
    return CommonTools::ShownServerText(f.NameUtf8, f.Name);
}

// Files the server could not prepare are never offered.
bool IsUnusable(const ResourceFileInfo& f) {
    const std::wstring state = Wide(f.State);
    return state == L"转码失败" || state == L"文件不存在";
}

// The content type a name's icon stands for: 12 audio, 13 video, 11 text, 14 picture, 0 none.
int KindOfName(const std::wstring& name) {
    // Works from the icon's path, so the kinds follow whatever FileIconOf decides. An icon that is
    // none of the first three counts as a picture.
    const std::wstring icon = FileIconOf(name);
    if (icon.empty()) return 0;
    if (icon.find(L"选择音频") != std::wstring::npos) return 12;
    if (icon.find(L"选择视频") != std::wstring::npos) return 13;
    if (icon.find(L"选择文本") != std::wstring::npos) return 11;
    return 14;
}

// A name without '.' is shown whole.
std::wstring WithoutExtension(const std::wstring& name) {
    const std::size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? name : name.substr(0, dot);
}

// The icon and the tooltip take the full name, the text under the icon drops the extension.
kit::CCheckBoxUI* AddTile(kit::CContainerUI& grid, const ResourceFileInfo& f) {
    const std::wstring name = ShownName(f);
    auto* tile = AddCardControl<kit::CCheckBoxUI>(
        grid, {{L"name", L"cbFile"},
               {L"width", L"90"},
               {L"height", L"100"},
               {L"bkimage", FileIconOf(name)},
               {L"selectedimage", L"file='web/勾选.png' dest='60,50,74,64'"},
               {L"text", WithoutExtension(name)},
               {L"textcolor", L"0xFFFFFF"},
               {L"textpadding", L"5,60,5,0"},
               {L"font", L"4"},
               {L"endellipsis", L"true"},
               {L"tooltip", name}});
    // AddChosenFiles and RemoveChosenFile know a tile by this key alone.
    tile->SetUserData(KeyOf(f));
    return tile;
}

}  // namespace

// Maps a control's name and a notification to a handler. Several controls share "cbFile" and
// "btnRemoveFile", so those handlers tell them apart by the sender's user data.
const EditorContentPage::NotifyRow EditorContentPage::kRows[] = {
    {L"btnClearSearchFile", kit::kNotifyClick, &EditorContentPage::OnClearSearch},
    {L"btnClearMusic", kit::kNotifyClick, &EditorContentPage::OnClearMusic},
    {L"comboFileType", kit::kNotifyItemSelect, &EditorContentPage::OnFileType},
    {L"sliderVolume", kit::kNotifyValueChanged, &EditorContentPage::OnVolume},
    {L"sliderVolume", kit::kNotifyMoveValueChanged, &EditorContentPage::OnVolume},  // while dragged
    {L"editSearchFile", kit::kNotifyTextChanged, &EditorContentPage::OnSearchText},
    {L"btnScan", kit::kNotifyClick, &EditorContentPage::OnScanMusic},
    {L"btnSelFile", kit::kNotifyClick, &EditorContentPage::OnSelFile},
    {L"btnFileRetry", kit::kNotifyClick, &EditorContentPage::OnRetryFiles},
    {L"btnRemoveFile", kit::kNotifyClick, &EditorContentPage::OnRemoveFile},
    {L"cbFile", kit::kNotifyCheckBoxDbClick, &EditorContentPage::OnFileDbClick},
};

EditorContentPage::EditorContentPage(kit::WindowImplBase& wnd, const EditorRecord& record)
    : EditorPage(wnd, record), m_search(L"editSearchFile", L"btnClearSearchFile") {}

bool EditorContentPage::Notify(kit::TNotifyUI& msg) {
    return kit::DispatchNotify(kRows, msg, *this);
}

void EditorContentPage::Init() {
    m_search.Attach(Paint());
    // The content type starts as text (11), which the combo shows without fetching yet.
    if (auto* type = FindAs<kit::CComboUI>(L"comboFileType"))
        if (type->GetCurSel() < 0 && type->GetCount() > 0) type->SelectItem(0, false, false);
}

// Coming back to the rich text only opens its area again; the browser's page is not reloaded, as
// OpenRichPage would do.
void EditorContentPage::Enter() {
    if (m_bUseRich) {
        SetRichPageSize(1, 1);
    } else {
        ShowFilePage();
    }
}

void EditorContentPage::ShowFilePage() {
    if (auto* use = FindAs<kit::CTabLayoutUI>(L"tabUse")) use->SelectItem(0);
    LoadFileTiles();
    if (kit::CControlUI* c = Find(L"ctrTest")) c->SetFixedHeight(m_nFileAreaHeight);
}

// Marks the background music as already taken into account, so that LoadFileTiles keeps the
// choices on the next return. Emptying the field does not reset the mark; OnClearMusic does.
void EditorContentPage::NoteTypedMusic() {
    if (kit::CControlUI* music = Find(L"editMusic"))
        if (!music->GetText().empty()) m_bHasMusic = true;
}

void EditorContentPage::TakeRichText() {
    // Rich text and library files exclude each other, so the chosen files go as soon as the rich
    // text is taken.
    ClearChosenFiles();
    m_strRichRefusal.clear();
    if (kit::CControlUI* title = Find(L"editHeadTitle")) {
        const std::wstring typed = title->GetText();
        // The server's title goes back as it came; only a changed one must fit GBK.
        const bool unchanged = Record().editState == 1 &&
                               typed == CommonTools::ShownServerText(Record().info.TitleUtf8,
                                                                     Record().info.Title);
        // A refusal is only kept here; Check tells it and stops the save.
        m_strRichRefusal = CommonTools::OutsideGbkRefusal({{L"标题", unchanged ? L"" : typed}});
        // The title is kept both narrow and as UTF-8, because FillSave hands over both forms.
        m_strRichTitle = CommonTools::WStringToString(typed);
        m_strRichTitleUtf8 = platform::WideToUtf8(typed);
    }
    RequestRichText();
}

// Replaces the list only; the music field and its clear button are left as they are.
void EditorContentPage::KeepMusics(const std::list<MusicInfo>& musics) {
    m_musics.assign(musics.begin(), musics.end());
}

// Text set from code raises no "textchanged": the whole list comes back here.
void EditorContentPage::OnClearSearch(kit::TNotifyUI&) {
    m_search.Clear();
    FilterFileTiles();
}

// Resets the field, the mark and the list together. With the mark left set, music chosen later
// would not make LoadFileTiles start over.
void EditorContentPage::OnClearMusic(kit::TNotifyUI&) {
    Show(L"btnClearMusic", false);
    if (kit::CControlUI* music = Find(L"editMusic")) music->SetText(std::wstring());
    m_bHasMusic = false;
    m_musics.clear();
}

// Switches the library to another kind. The new type is set before the fetch and taken back if
// that fails, and the chosen files are dropped only once the new list has arrived.
void EditorContentPage::OnFileType(kit::TNotifyUI& msg) {
    auto* combo = dynamic_cast<kit::CComboUI*>(msg.pSender);
    if (!combo) return;
    const int index = combo->GetCurSel();
    // In the drop list's order, which is not numeric: the second entry, index 1, is video (13) and
    // the third, index 2, is audio (12).
    static const int kTypes[] = {11, 13, 12, 14, 99};
    if (index >= 0 && index <= 4) m_nFileType = kTypes[index];
    if (index < 0) return;
    if (!FetchFiles(index, m_files)) {
        // The tiles shown stay, and so does the kind they were read for: the drop list goes
        // back to it rather than name a kind whose files were never read.
        for (int k = 0; k < 5; ++k)
            if (kTypes[k] == m_nShownFileType) {
                m_nFileType = m_nShownFileType;
                // The last argument keeps this selection silent; a notification would lead back
                // into this handler and fetch again.
                combo->SelectItem(k, false, false);
                return;
            }
        m_bFilesRead = false;  // nothing was read yet: the next showing asks again
        ShowFilesFailed(true);
        return;
    }
    m_bFilesRead = true;
    ShowFilesFailed(false);
    // Records the kind the tiles really show, which is what a later failed switch falls back to.
    m_nShownFileType = m_nFileType;
    // Must come before the count is shown, or the label would still give the old number.
    ClearChosenFiles();
    RebuildFileTiles();
    ShowChosenFileCount();
}

// The label is more than display: FillSave reads the volume from its text.
void EditorContentPage::OnVolume(kit::TNotifyUI& msg) {
    if (auto* slider = dynamic_cast<kit::CSliderUI*>(msg.pSender))
        if (kit::CControlUI* label = Find(L"labVolume"))
            label->SetText(std::to_wstring(slider->GetValue()));
}

void EditorContentPage::OnSearchText(kit::TNotifyUI& msg) {
    // The text has to be stored first, since FilterFileTiles reads it from m_search.
    m_search.TakeText(msg);
    FilterFileTiles();
}

void EditorContentPage::UseRich() {
    // The page is loaded only on the switch into rich text; a repeated call leaves what is open
    // alone. The flag is therefore set after this test.
    if (!m_bUseRich) OpenRichPage(1, 1);
    m_bUseRich = true;
    m_nFileType = 15;
}

// Returns whether there was anything to switch back from. The rich-text tab is still selected
// afterwards; ShowFilePage brings the file tab forward.
bool EditorContentPage::UseFile() {
    if (!m_bUseRich) return false;
    // 394 by 711 is the put-away size, and the height of 394 also hides the title field.
    OpenRichPage(394, 711);
    m_bUseRich = false;
    return true;
}

// The rich-text page's two states: shown (the browser area opened up) or put away.
void EditorContentPage::SetRichPageSize(int height, int width) {
    if (auto* use = FindAs<kit::CTabLayoutUI>(L"tabUse")) use->SelectItem(1);
    if (kit::CControlUI* c = Find(L"ctrTest")) c->SetFixedHeight(height);
    if (kit::CControlUI* c = Find(L"ctrTest2")) c->SetFixedWidth(width);
    // The height doubles as the state: 394 means put away, any other value shows the title.
    Show(L"editHeadTitle", height != 394);
}

void EditorContentPage::OnSelFile(kit::TNotifyUI&) { AddChosenFiles(false); }
void EditorContentPage::OnRemoveFile(kit::TNotifyUI& msg) { RemoveChosenFile(msg); }

void EditorContentPage::OnFileDbClick(kit::TNotifyUI& msg) {
    // Set before the call below, which compares each tile's key with it.
    m_strDbClickFileId = msg.pSender->GetUserData();
    AddChosenFiles(true);
    // The release ending the double click toggles the tile again; this evens it out.
    if (auto* tile = dynamic_cast<kit::CCheckBoxUI*>(msg.pSender))
        tile->SetCheck(!tile->GetCheck(), false);
}

void EditorContentPage::OpenRichPage(int height, int width) {
    // Without the tab nothing is loaded or resized. Without the browser the page is still resized,
    // only no address is loaded.
    if (!FindAs<kit::CTabLayoutUI>(L"tabUse")) return;
    m_pRichBrowser = FindAs<CCefBrowserUI>(L"cef");
    if (m_pRichBrowser) {
        const std::string page = "editor/editor.html";
        // A rich-text record (type 15) passes its ID to the page; any other record opens it
        // without one.
        const std::string url =
            Record().recordType == 15
                ? ServerPageUrl(g_strServerAddr, page, {{"id", std::to_string(Record().info.ID)}})
                : ServerPageUrl(g_strServerAddr, page, {});
        m_pRichBrowser->LoadURL(platform::Utf8ToWide(url));
    }
    SetRichPageSize(height, width);
}

// Returns 0 when the page can be saved, or -1 once the user has been told why not. For rich text,
// a refused title is reported before an empty text.
int EditorContentPage::Check() {
    if (m_selectedFiles.empty() && !m_bUseRich) {
        Tell(L"请选择广播文件！");
        return -1;
    }
    if (m_bUseRich && !m_strRichRefusal.empty()) {
        Tell(m_strRichRefusal);
        return -1;
    }
    if (m_bUseRich && m_strRichTextUtf8.empty()) {
        Tell(L"自定义文本不能为空！");
        return -1;
    }
    // The files decide the type, not the drop list: only .mp3 files chosen under "mixed" give 12.
    // An empty selection, as TakeRichText leaves it, keeps the current type. This has to run
    // before FillSave, which writes m_nFileType.
    m_nFileType = ContentTypeOfFileKeys(m_selectedFiles, m_nFileType);
    return 0;
}

void EditorContentPage::FillSave(BroadcastSaveInfo& info) {
    // Rich text overrides whatever type the drop list last set.
    if (m_bUseRich) m_nFileType = 15;
    info.Type = m_nFileType;
    info.Title = m_strRichTitle;
    info.Content = m_strRichText;
    info.TitleUtf8 = m_strRichTitleUtf8;
    info.ContentUtf8 = m_strRichTextUtf8;
    // The IDs go out in the order of choice, not in the map's key order.
    info.Files = FileIdsInOrder(ChosenFileKeys());
    info.Musics.assign(m_musics.begin(), m_musics.end());
    if (kit::CControlUI* volume = Find(L"labVolume")) info.Volume = LeadingInt(volume->GetText());
}

// Draws the card and records the choice in one step, so a file cannot be recorded without its
// card: if the list control is absent, neither happens. The count label is left to the caller.
void EditorContentPage::AddChosenCard(const std::wstring& key, const std::wstring& name,
                                       const std::wstring& image, int width, int height) {
    auto* list = FindAs<kit::CContainerUI>(L"tlSelFile");
    if (!list) return;
    auto* card = AddCardControl<kit::CContainerUI>(*list, {{L"bkimage", image},
                                                            {L"width", std::to_wstring(width)},
                                                            {L"height", std::to_wstring(height)},
                                                            {L"tooltip", name}});
    AddCardControl<kit::CLabelUI>(*card, {{L"float", L"true"},
                                          {L"pos", FloatPos(0, 70, width, 22)},
                                          {L"text", name},
                                          {L"tooltip", name},
                                          {L"font", L"4"},
                                          {L"textcolor", L"0xFFFFFF"},
                                          {L"endellipsis", L"true"},
                                          {L"align", L"center"},
                                          {L"textpadding", L"5,0,5,0"}});
    // In edit state 2 the cards have no remove button.
    if (Record().editState != 2) {
        auto* remove = AddCardControl<kit::CButtonUI>(*card, {{L"name", L"btnRemoveFile"},
                                                             {L"float", L"true"},
                                                             {L"pos", FloatPos(60, 40, 18, 18)},
                                                             {L"normalimage", L"web/移除原始.png"},
                                                             {L"hotimage", L"web/移除经过.png"},
                                                             {L"tooltip", L"移除"}});
        // RemoveChosenFile reads the key from the button and takes the button's parent as the
        // card, so the button must stay a direct child of the card.
        remove->SetUserData(key);
    }
    const std::string narrow = CommonTools::WStringToString(key);
    // Tested before the map is written: afterwards the key would always be found and its place in
    // the order never noted. The test also keeps the order free of duplicates.
    if (!m_selectedFiles.count(narrow)) m_chosenFileOrder.push_back(narrow);
    m_selectedFiles[narrow] = 1;
}

// The map, the order and the cards must be emptied together. Ticks on the tiles and the count
// label are not touched.
void EditorContentPage::ClearChosenFiles() {
    m_selectedFiles.clear();
    m_chosenFileOrder.clear();
    if (auto* list = FindAs<kit::CContainerUI>(L"tlSelFile")) list->RemoveAll();
}

void EditorContentPage::ShowChosenFileCount() {
    if (kit::CControlUI* count = Find(L"labSelFileCount"))
        count->SetText(std::to_wstring(m_selectedFiles.size()));
}

// Lists the chosen keys in order of choice, skipping keys no longer in the map. With order b, a
// and the map holding a, b, c, the result is b, a, c.
std::vector<std::string> EditorContentPage::ChosenFileKeys() const {
    std::vector<std::string> keys;
    for (const std::string& k : m_chosenFileOrder)
        if (m_selectedFiles.count(k) && std::find(keys.begin(), keys.end(), k) == keys.end())
            keys.push_back(k);
    // Keys entered without an order (by other paths) follow in key order.
    for (const auto& entry : m_selectedFiles)
        if (std::find(keys.begin(), keys.end(), entry.first) == keys.end())
            keys.push_back(entry.first);
    return keys;
}

// Returns true for an empty answer too: only a failed request counts as failure, and the user has
// been told of it by then.
bool EditorContentPage::FetchFiles(int index, std::list<ResourceFileInfo>& files) {
    // Copied so that the lambda holds its own address rather than reading the global while it
    // runs.
    const std::string base = g_strServerAddr;
    const ServerAnswer got = FetchUnderLoading<std::list<ResourceFileInfo>>(
        Hwnd(), kLoadingSeconds,
        [base, index](std::list<ResourceFileInfo>& out) {
            // Indexes 0 to 3 ask for one kind, numbered from 1, so video at index 1 asks for 2.
            // Index 4, the mixed entry, asks by folder instead.
            return index <= 3 ? GetAllFilesByFileType(base, index + 1, out)
                              : GetAllFilesByFolderID(base, out);
        },
        files);
    // No tiles would say the library has no such files: say what failed instead.
    if (!got.ok) Tell(LoadFailureText(L"文件列表", got.failure));
    return got.ok;
}

// In the tiles' place while no list could be read: what failed, and a way to ask again.
void EditorContentPage::ShowFilesFailed(bool failed) {
    if (m_pFileTiles) m_pFileTiles->SetVisible(!failed);
    if (kit::CControlUI* view = Find(L"vlFileLoadFailed")) view->SetVisible(failed);
}

// After a failed read m_bFilesRead is false, so LoadFileTiles does not return early and asks the
// server again.
void EditorContentPage::OnRetryFiles(kit::TNotifyUI&) { LoadFileTiles(); }

// Fills the tiles and the cards. The first call finds the tile container; later calls return early
// while the tiles still hold, and otherwise fetch again. Tiles are rebuilt only from a list that
// was read, and the record's files are then added as chosen cards.
void EditorContentPage::LoadFileTiles() {
    kit::CControlUI* music = Find(L"editMusic");
    if (!music) return;
    if (!m_pFileTiles) {
        m_pFileTiles = FindAs<kit::CContainerUI>(L"tlFileList");
    } else {
        // A return to this page keeps the choices; only a background music chosen since
        // (which takes the audio files away), or a list that could not be read, starts them
        // over.
        if (m_bFilesRead && (m_bHasMusic || music->GetText().empty())) {
            ShowChosenFileCount();
            return;
        }
        // Starting over means going back to the record's own files, which are added again at the
        // end.
        ClearChosenFiles();
    }
    if (!m_pFileTiles) return;
    // Used to tick the tiles of files the record already has, matched by ID alone, so a changed
    // name does not matter.
    std::vector<std::string> recordIds;
    for (const ResourceFileInfo& f : Record().info.Files) recordIds.push_back(f.ID);
    auto* combo = FindAs<kit::CComboUI>(L"comboFileType");
    if (!combo) return;
    // Only for an edited record and before any kind has been shown, so a kind the user picks later
    // is not overridden. Unlike the other selections made from code, this one notifies, which
    // takes the type to OnFileType.
    if (Record().editState == 1 && m_nShownFileType == -1) {
        static const struct {
            int type, index;
        } kItems[] = {{11, 0}, {13, 1}, {12, 2}, {14, 3}, {99, 4}};
        for (const auto& item : kItems)
            if (item.type == Record().info.Type && combo->GetCurSel() != item.index)
                combo->SelectItem(item.index, false, true);
    }
    // Without a selected kind there is nothing to ask for. The empty list counts as read, so the
    // failure view stays hidden.
    const int index = combo->GetCurSel();
    if (index < 0) {
        m_files.clear();
        m_bFilesRead = true;
    } else {
        m_bFilesRead = FetchFiles(index, m_files);
    }
    ShowFilesFailed(!m_bFilesRead);
    if (m_bFilesRead) {
        // Has to come before the record's cards are added below, or it would remove them again.
        if (m_nShownFileType != m_nFileType) ClearChosenFiles();
        m_nShownFileType = m_nFileType;
        m_pFileTiles->RemoveAll();
        // With background music set, files of kind 12 get no tile.
        const bool skipAudio = !music->GetText().empty();
        for (const ResourceFileInfo& f : m_files) {
            if (IsUnusable(f)) continue;
            if (skipAudio && KindOfName(Wide(f.Name)) == 12) continue;
            kit::CCheckBoxUI* tile = AddTile(*m_pFileTiles, f);
            if (std::find(recordIds.begin(), recordIds.end(), f.ID) != recordIds.end())
                tile->SetCheck(true, false);
        }
    }
    // Runs even when the list could not be read, so the record's files stay chosen. The icon
    // follows the record's type; only a mixed record (99) takes it from each file's path.
    for (const ResourceFileInfo& f : Record().info.Files) {
        std::wstring image;
        switch (Record().info.Type) {
        case 11: image = L"file='web/选择文本.png' dest='20,10,74,66'"; break;
        case 12: image = L"file='web/选择音频.png' dest='20,10,74,66'"; break;
        case 13: image = L"file='web/选择视频.png' dest='20,10,74,66'"; break;
        case 14: image = L"file='web/选择图片.png' dest='20,10,74,66'"; break;
        case 99: image = FileIconOf(Wide(f.WebPath)); break;
        default: break;
        }
        // 90 by 100 is the tile size in AddTile, so these cards match the ones made from tiles.
        AddChosenCard(KeyOf(f), ShownName(f), image, 90, 100);
    }
    ShowChosenFileCount();
}

void EditorContentPage::RebuildFileTiles() {
    if (!m_pFileTiles) return;
    m_pFileTiles->RemoveAll();
    for (const ResourceFileInfo& f : m_files) {
        if (IsUnusable(f)) continue;
        const int kind = KindOfName(Wide(f.Name));
        // A name of no known kind is always kept, and 99 keeps all kinds. With type 12, a name of
        // kind 13 is left out.
        if (kind != 0 && m_nFileType != 99 && kind != m_nFileType) continue;
        AddTile(*m_pFileTiles, f);
    }
}

// Adds every ticked tile that is not chosen yet, or, after a double click, only the tile whose key
// is in m_strDbClickFileId.
void EditorContentPage::AddChosenFiles(bool fromDoubleClick) {
    auto* list = FindAs<kit::CContainerUI>(L"tlSelFile");
    if (list && m_pFileTiles) {
        for (int i = 0; i < m_pFileTiles->GetCount(); ++i) {
            auto* tile = dynamic_cast<kit::CCheckBoxUI*>(m_pFileTiles->GetItemAt(i));
            if (!tile) continue;
            const std::wstring& key = tile->GetUserData();
            if (fromDoubleClick) {
                if (key != m_strDbClickFileId) continue;
                // Ticked here so that the double-clicked tile passes the check test below,
                // whatever state the clicks left it in.
                tile->SetCheck(true, false);
            }
            // Choosing again with older ticks still set adds only the new files; without this,
            // each press would draw a second card.
            if (m_selectedFiles.count(CommonTools::WStringToString(key))) continue;
            if (!tile->GetCheck()) continue;
            const SIZE size{tile->GetFixedWidth(), tile->GetFixedHeight()};
            // The card copies the tile's text, icon and size, so it shows the name without its
            // extension.
            AddChosenCard(key, tile->GetText(), tile->GetBkImage(), size.cx, size.cy);
        }
    }
    ShowChosenFileCount();
}

void EditorContentPage::RemoveChosenFile(kit::TNotifyUI& msg) {
    auto* list = FindAs<kit::CContainerUI>(L"tlSelFile");
    if (!list || !msg.pSender) return;
    // A copy, because the tile loop below still needs the key after the sender's card has left the
    // list. The sender is not used from then on.
    const std::wstring key = msg.pSender->GetUserData();
    const std::string narrow = CommonTools::WStringToString(key);
    // A key that was not chosen erases nothing, and then the cards and tiles stay as they are.
    if (m_selectedFiles.erase(narrow)) {
        m_chosenFileOrder.erase(
            std::remove(m_chosenFileOrder.begin(), m_chosenFileOrder.end(), narrow),
            m_chosenFileOrder.end());
        if (kit::CControlUI* card = msg.pSender->GetParent()) list->Remove(card);
        if (m_pFileTiles)
            for (int i = 0; i < m_pFileTiles->GetCount(); ++i) {
                auto* tile = dynamic_cast<kit::CCheckBoxUI*>(m_pFileTiles->GetItemAt(i));
                if (tile && tile->GetUserData() == key) {
                    // Left ticked, the tile would be chosen again by the next press of the select
                    // button.
                    tile->SetCheck(false, false);
                    break;
                }
            }
    }
    ShowChosenFileCount();
}

// Rebuilds the tiles from m_files without asking the server; the chosen cards are not affected.
// The shown name is searched with its extension, so "MP3" finds "song.mp3".
void EditorContentPage::FilterFileTiles() {
    if (!m_pFileTiles) return;
    m_pFileTiles->RemoveAll();
    for (const ResourceFileInfo& f : m_files) {
        if (IsUnusable(f)) continue;
        const std::wstring name = ShownName(f);
        if (!platform::ContainsCaseBlind(name, m_search.Text())) continue;
        AddTile(*m_pFileTiles, f);
    }
}
