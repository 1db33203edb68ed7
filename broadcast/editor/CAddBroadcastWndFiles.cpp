// The content page's files: the library's files of the chosen type as check-box tiles, the
// chosen files as cards beside them, the search over the tiles and the count.
//
// A file's key is "ID___Name". The chosen files live in m_selectedFiles (by key) and, in the
// order the user chose them, in m_chosenFileOrder: the save sends them in that order.

#include <algorithm>

#include "CommonTools/StringConvert.h"
#include "broadcast/cards/CardControls.h"
#include "broadcast/editor/CAddBroadcastWndUI.h"
#include "broadcast/editor/FileIcons.h"
#include "kit/core/controls/CButtonUI.h"
#include "kit/core/controls/CCheckBoxUI.h"
#include "kit/core/controls/CComboUI.h"
#include "kit/core/controls/CLabelUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "service/LoginGlobals.h"
#include "service/ResourceService.h"
#include "shell/dialogs/LoadingTask.h"

namespace {

// How long the file fetch is waited for under the loading window.
constexpr int kLoadingSeconds = 5;

std::wstring Wide(const std::string& s) { return CommonTools::StringToWString(s); }

// Lowers A to Z and leaves every other character as it is, so the length and the Chinese text
// don't change.
std::wstring LowerAZ(std::wstring s) {
    for (wchar_t& c : s)
        if (c >= L'A' && c <= L'Z') c = c - L'A' + L'a';
    return s;
}

// The one place where a file becomes a key, for instance "12___a.mp3". Tiles, cards and
// m_selectedFiles are matched by comparing this text, so a file with the same ID but another name
// counts as a different choice.
std::wstring KeyOf(const ResourceFileInfo& f) { return Wide(f.ID) + L"___" + Wide(f.Name); }

// Files the server could not prepare are never offered.
bool IsUnusable(const ResourceFileInfo& f) {
    const std::wstring state = Wide(f.State);
    return state == L"转码失败" || state == L"文件不存在";
}

// The content type a name's icon stands for: 12 audio, 13 video, 11 text, 14 picture, 0 none.
int KindOfName(const std::wstring& name) {
    // The kind is read from the icon's path, which ties this to the file names FileIconOf returns.
    // An icon that matches none of the three tests counts as a picture, so an icon for a new kind
    // needs its own test here.
    const std::wstring icon = FileIconOf(name);
    if (icon.empty()) return 0;
    if (icon.find(L"选择音频") != std::wstring::npos) return 12;
    if (icon.find(L"选择视频") != std::wstring::npos) return 13;
    if (icon.find(L"选择文本") != std::wstring::npos) return 11;
    return 14;
}

// A name without '.' is shown whole.
std::wstring WithoutExtension(const std::wstring& name) {
    // Cuts at the last dot: "a.b.mp3" becomes "a.b".
    const std::size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? name : name.substr(0, dot);
}

// The tile shows the name without its extension and keeps the full name in the tooltip. It starts
// unticked; callers tick it where needed.
kit::CCheckBoxUI* AddTile(kit::CContainerUI& grid, const ResourceFileInfo& f) {
    const std::wstring name = Wide(f.Name);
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
    // The key in the user data is how AddChosenFiles and RemoveChosenFile get from a tile to its
    // file.
    tile->SetUserData(KeyOf(f));
    return tile;
}

}  // namespace

// Adds the card and records the key together; if the list control is missing, neither happens. It
// adds a card even for a key that is already chosen, so a caller that may meet a key twice has to
// test m_selectedFiles first, as AddChosenFiles does.
void CAddBroadcastWndUI::AddChosenCard(const std::wstring& key, const std::wstring& name,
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
    // The button carries the key, and its parent is the card; RemoveChosenFile relies on both. In
    // edit state 2 there is no button, so a card can't be taken away.
    if (m_nEditState != 2) {
        auto* remove = AddCardControl<kit::CButtonUI>(*card, {{L"name", L"btnRemoveFile"},
                                                             {L"float", L"true"},
                                                             {L"pos", FloatPos(60, 40, 18, 18)},
                                                             {L"normalimage", L"web/移除原始.png"},
                                                             {L"hotimage", L"web/移除经过.png"},
                                                             {L"tooltip", L"移除"}});
        remove->SetUserData(key);
    }
    const std::string narrow = CommonTools::WStringToString(key);
    // The test has to come before the assignment below: once the key is in the map it would be
    // found, and its place in the order would never be recorded.
    if (!m_selectedFiles.count(narrow)) m_chosenFileOrder.push_back(narrow);
    m_selectedFiles[narrow] = 1;
}

// The map, the order and the cards are emptied together so that they keep agreeing. Tiles keep
// their ticks and the count label isn't refreshed; LoadFileTiles does both afterwards.
void CAddBroadcastWndUI::ClearChosenFiles() {
    m_selectedFiles.clear();
    m_chosenFileOrder.clear();
    if (auto* list = FindAs<kit::CContainerUI>(L"tlSelFile")) list->RemoveAll();
}

void CAddBroadcastWndUI::ShowChosenFileCount() {
    if (kit::CControlUI* count = Find(L"labSelFileCount"))
        count->SetText(std::to_wstring(m_selectedFiles.size()));
}

std::vector<std::string> CAddBroadcastWndUI::ChosenFileKeys() const {
    std::vector<std::string> keys;
    // The order list is only a guide to sequence: a key counts if the map still holds it, and
    // once. With b, a in the order and a, b, c in the map, the result is b, a, c.
    for (const std::string& k : m_chosenFileOrder)
        if (m_selectedFiles.count(k) && std::find(keys.begin(), keys.end(), k) == keys.end())
            keys.push_back(k);
    // Keys entered without an order (by other paths) follow in key order.
    for (const auto& entry : m_selectedFiles)
        if (std::find(keys.begin(), keys.end(), entry.first) == keys.end())
            keys.push_back(entry.first);
    return keys;
}

// The first visit fetches the files, builds the tiles and adds cards for the record's own files.
// Later visits return early unless the audio files have to go, in which case the choices are
// cleared and all of it runs again.
void CAddBroadcastWndUI::LoadFileTiles() {
    kit::CControlUI* music = Find(L"editMusic");
    if (!music) return;
    // A null m_pFileTiles also marks that the page hasn't been loaded yet.
    if (!m_pFileTiles) {
        m_pFileTiles = FindAs<kit::CContainerUI>(L"tlFileList");
    } else {
        // A return to this page keeps the choices; only a background music chosen since
        // (which takes the audio files away) starts them over.
        if (m_bHasMusic || music->GetText().empty()) {
            ShowChosenFileCount();
            return;
        }
        ClearChosenFiles();
    }
    if (!m_pFileTiles) return;
    std::vector<std::string> recordIds;
    for (const ResourceFileInfo& f : m_info.Files) recordIds.push_back(f.ID);
    auto* combo = FindAs<kit::CComboUI>(L"comboFileType");
    if (!combo) return;
    // When an existing record is first shown, the combo is moved to its type before the index is
    // read below; type 12, for example, selects item 2. A type not in the table leaves the combo
    // as it is.
    if (m_nEditState == 1 && m_nShownFileType == -1) {
        static const struct {
            int type, index;
        } kItems[] = {{11, 0}, {13, 1}, {12, 2}, {14, 3}, {99, 4}};
        for (const auto& item : kItems)
            if (item.type == m_info.Type && combo->GetCurSel() != item.index)
                combo->SelectItem(item.index, false, true);
    }
    const int index = combo->GetCurSel();
    // Address and index are copied into locals and captured by value, so the fetch touches no
    // control or member of the window.
    const std::string base = g_strServerAddr;
    std::list<ResourceFileInfo> files;
    RunUnderLoading<std::list<ResourceFileInfo>>(
        GetHWND(), kLoadingSeconds,
        [base, index] {
            std::list<ResourceFileInfo> fetched;
            // No selection gives an empty list. Items 0 to 3 ask for file types 1 to 4, which are
            // not the 11 to 14 used for the record's type; the item after them asks by folder.
            if (index < 0) return fetched;
            if (index <= 3)
                GetAllFilesByFileType(base, index + 1, fetched);
            else
                GetAllFilesByFolderID(base, fetched);
            return fetched;
        },
        files);
    m_files = std::move(files);
    // Choices belong to one file type, so a change of type drops them. The comparison must come
    // before m_nShownFileType is updated, or the change would go unseen.
    if (m_nShownFileType != m_nFileType) ClearChosenFiles();
    m_nShownFileType = m_nFileType;

    m_pFileTiles->RemoveAll();
    const bool skipAudio = !music->GetText().empty();
    for (const ResourceFileInfo& f : m_files) {
        if (IsUnusable(f)) continue;
        if (skipAudio && KindOfName(Wide(f.Name)) == 12) continue;
        kit::CCheckBoxUI* tile = AddTile(*m_pFileTiles, f);
        // Matches on the ID alone, so a file renamed since the record was saved is still ticked.
        if (std::find(recordIds.begin(), recordIds.end(), f.ID) != recordIds.end())
            tile->SetCheck(true, false);
    }
    for (const ResourceFileInfo& f : m_info.Files) {
        std::wstring image;
        // Types 11 to 14 give all cards the same picture, while a 99 record can mix kinds and
        // takes the icon from each file's path. Another type leaves the card without a picture.
        switch (m_info.Type) {
        case 11: image = L"file='web/选择文本.png' dest='20,10,74,66'"; break;
        case 12: image = L"file='web/选择音频.png' dest='20,10,74,66'"; break;
        case 13: image = L"file='web/选择视频.png' dest='20,10,74,66'"; break;
        case 14: image = L"file='web/选择图片.png' dest='20,10,74,66'"; break;
        case 99: image = FileIconOf(Wide(f.WebPath)); break;
        default: break;
        }
        AddChosenCard(KeyOf(f), Wide(f.Name), image, 90, 100);
    }
    ShowChosenFileCount();
}

// Builds the tiles again from the files already fetched, without asking the server. The chosen
// cards are not touched.
void CAddBroadcastWndUI::RebuildFileTiles() {
    if (!m_pFileTiles) return;
    m_pFileTiles->RemoveAll();
    for (const ResourceFileInfo& f : m_files) {
        if (IsUnusable(f)) continue;
        const int kind = KindOfName(Wide(f.Name));
        // A file whose kind is unknown (0) is shown under every type, and type 99 shows all kinds;
        // otherwise the kind must equal the type, so 13 hides a file of kind 12.
        if (kind != 0 && m_nFileType != 99 && kind != m_nFileType) continue;
        AddTile(*m_pFileTiles, f);
    }
}

// Turns ticked tiles into cards. On a double click only the tile whose key is m_strDbClickFileId
// counts, and it is ticked first so that it passes the same check test as the others.
void CAddBroadcastWndUI::AddChosenFiles(bool fromDoubleClick) {
    auto* list = FindAs<kit::CContainerUI>(L"tlSelFile");
    if (list && m_pFileTiles) {
        for (int i = 0; i < m_pFileTiles->GetCount(); ++i) {
            auto* tile = dynamic_cast<kit::CCheckBoxUI*>(m_pFileTiles->GetItemAt(i));
            if (!tile) continue;
            const std::wstring& key = tile->GetUserData();
            if (fromDoubleClick) {
                if (key != m_strDbClickFileId) continue;
                tile->SetCheck(true, false);
            }
            // Tiles stay ticked after they are added, so without this test each further call would
            // add their cards again.
            if (m_selectedFiles.count(CommonTools::WStringToString(key))) continue;
            if (!tile->GetCheck()) continue;
            const SIZE size{tile->GetFixedWidth(), tile->GetFixedHeight()};
            AddChosenCard(key, tile->GetText(), tile->GetBkImage(), size.cx, size.cy);
        }
    }
    ShowChosenFileCount();
}

void CAddBroadcastWndUI::RemoveChosenFile(kit::TNotifyUI& msg) {
    auto* list = FindAs<kit::CContainerUI>(L"tlSelFile");
    if (!list || !msg.pSender) return;
    // A copy of the key, because it is still compared with the tiles after the card that holds the
    // button has been removed.
    const std::wstring key = msg.pSender->GetUserData();
    const std::string narrow = CommonTools::WStringToString(key);
    // A key that is no longer chosen erases nothing, so a repeated click only refreshes the count.
    if (m_selectedFiles.erase(narrow)) {
        m_chosenFileOrder.erase(
            std::remove(m_chosenFileOrder.begin(), m_chosenFileOrder.end(), narrow),
            m_chosenFileOrder.end());
        if (kit::CControlUI* card = msg.pSender->GetParent()) list->Remove(card);
        if (m_pFileTiles)
            for (int i = 0; i < m_pFileTiles->GetCount(); ++i) {
                auto* tile = dynamic_cast<kit::CCheckBoxUI*>(m_pFileTiles->GetItemAt(i));
                if (tile && tile->GetUserData() == key) {
                    // Unticks the tile as well; left ticked, the file would come back with the
                    // next AddChosenFiles.
                    tile->SetCheck(false, false);
                    break;
                }
            }
    }
    ShowChosenFileCount();
}

void CAddBroadcastWndUI::FilterFileTiles() {
    if (!m_pFileTiles) return;
    m_pFileTiles->RemoveAll();
    for (const ResourceFileInfo& f : m_files) {
        if (IsUnusable(f)) continue;
        const std::wstring name = Wide(f.Name);
        // Only the name is lowered here, so m_strFileSearch must already be in lower case to
        // match. An empty search shows every usable file.
        if (!m_strFileSearch.empty() && LowerAZ(name).find(m_strFileSearch) == std::wstring::npos)
            continue;
        AddTile(*m_pFileTiles, f);
    }
}
