#pragma once
// The editor's page 2: the content, either files of the library (as check-box tiles of the
// chosen type, the chosen ones as cards beside them, with a search over the tiles) or rich
// text typed in the web editor; the background music and the volume.
//
// A file's key is "ID___Name". The chosen files are kept by key and, in the order the user
// chose them, in a list: the save sends them in that order.

#include <atomic>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "broadcast/editor/EditorPage.h"
#include "kit/core/window/NotifyTable.h"
#include "service/ResourceRecords.h"
#include "shell/tables/SearchField.h"

namespace kit {
class CContainerUI;
}  // namespace kit
class CCefBrowserUI;

class EditorContentPage : public EditorPage {
public:
    EditorContentPage(kit::WindowImplBase& wnd, const EditorRecord& record);

    // True when one of the page's rows took the notification.
    bool Notify(kit::TNotifyUI& msg);
    void Init();
    // The page is shown: the rich-text page opened up, or the file tiles loaded.
    void Enter();
    // The file tiles in "tabUse" (after the rich-text page was put away).
    void ShowFilePage();
    // The rich-text page in "tabUse": shown (1, 1) or put away (394, 711).
    void SetRichPageSize(int height, int width);
    // "optUseRich": the web editor is loaded and the content is rich text.
    void UseRich();
    // "optUseFile": true when the rich-text page was put away (the file page follows).
    bool UseFile();
    bool UsesRich() const { return m_bUseRich; }
    // Back to page 1: a music typed in stays chosen.
    void NoteTypedMusic();
    // On the way to page 3 with rich text: the title, and the web editor's text asked for
    // (waits up to a few seconds for it).
    void TakeRichText();
    // The browser's page text has arrived.
    void OnRichTextReady();
    // Edit and detail view: the record's background music.
    void KeepMusics(const std::list<MusicInfo>& musics);
    // 0 passed, else the refusal's code (told). Fixes the content type from the files.
    int Check();
    // The content as the save sends it (after Check).
    void FillSave(BroadcastSaveInfo& info);

    int FileType() const { return m_nFileType; }
    // The chosen file keys in the order they were chosen.
    std::vector<std::string> ChosenFileKeys() const;
    const std::map<std::string, int>& ChosenFiles() const { return m_selectedFiles; }
    // A file taken as chosen without its tile (as the tiles would).
    void ChooseFile(const std::string& key) { m_selectedFiles[key] = 1; }
    kit::CContainerUI* FileTiles() const { return m_pFileTiles; }
    const std::list<ResourceFileInfo>& Files() const { return m_files; }
    int ShownFileType() const { return m_nShownFileType; }
    int FileAreaHeight() const { return m_nFileAreaHeight; }
    const std::wstring& DoubleClickedFile() const { return m_strDbClickFileId; }
    const std::vector<MusicInfo>& Musics() const { return m_musics; }
    bool HasMusic() const { return m_bHasMusic; }
    CCefBrowserUI* RichBrowser() const { return m_pRichBrowser; }
    const std::string& RichText() const { return m_strRichText; }
    const std::string& RichTitle() const { return m_strRichTitle; }
    const std::string& RichTextUtf8() const { return m_strRichTextUtf8; }
    const std::string& RichTitleUtf8() const { return m_strRichTitleUtf8; }

private:
    using NotifyRow = kit::NotifyRow<EditorContentPage>;
    static const NotifyRow kRows[];

    void OnClearSearch(kit::TNotifyUI& msg);
    void OnClearMusic(kit::TNotifyUI& msg);
    void OnFileType(kit::TNotifyUI& msg);
    void OnVolume(kit::TNotifyUI& msg);
    void OnSearchText(kit::TNotifyUI& msg);
    void OnScanMusic(kit::TNotifyUI& msg);
    void OnSelFile(kit::TNotifyUI& msg);
    void OnRetryFiles(kit::TNotifyUI& msg);
    void ShowFilesFailed(bool failed);
    void OnRemoveFile(kit::TNotifyUI& msg);
    void OnFileDbClick(kit::TNotifyUI& msg);

    // The tiles of the shown type (again only when they must be), the record's files as cards.
    void LoadFileTiles();
    void RebuildFileTiles();
    // The library's files for the type combo's item `index`; false (told) when they could
    // not be read.
    bool FetchFiles(int index, std::list<ResourceFileInfo>& files);
    void AddChosenCard(const std::wstring& key, const std::wstring& name,
                       const std::wstring& image, int width, int height);
    void ClearChosenFiles();
    void ShowChosenFileCount();
    // The checked tiles (or the double-clicked one) to the chosen cards, one card's removal,
    // the tiles narrowed by the search.
    void AddChosenFiles(bool fromDoubleClick);
    void RemoveChosenFile(kit::TNotifyUI& msg);
    void FilterFileTiles();
    // The background music through its picker ("btnScan").
    void ChooseBackgroundMusic();
    // Loads the web editor into "cef" and sizes the rich-text page.
    void OpenRichPage(int height, int width);
    // Asks the browser for the page and waits for it.
    void RequestRichText();

    int m_nFileType = 11;
    std::list<ResourceFileInfo> m_files;
    kit::CContainerUI* m_pFileTiles = nullptr;
    int m_nShownFileType = -1;
    std::map<std::string, int> m_selectedFiles;
    // The keys of m_selectedFiles in the order they were chosen: the order the save sends.
    std::vector<std::string> m_chosenFileOrder;
    std::wstring m_strDbClickFileId;
    SearchField m_search;  // the file name typed, and its ×
    int m_nFileAreaHeight = 400;
    bool m_bUseRich = false;
    CCefBrowserUI* m_pRichBrowser = nullptr;
    std::wstring m_strPageText;
    std::string m_strRichText;
    std::string m_strRichTitle;
    // The same as they go out (UTF-8): the server's own text when left unchanged.
    std::string m_strRichTextUtf8;
    std::string m_strRichTitleUtf8;
    // Why the title or text cannot be saved as typed (a character GBK cannot hold).
    std::wstring m_strRichRefusal;
    std::vector<MusicInfo> m_musics;
    bool m_bHasMusic = false;
    // Set when the page text arrived: ends the wait of RequestRichText.
    std::shared_ptr<std::atomic<bool>> m_richTextArrived;
    bool m_bFilesRead = false;  // the file tiles came whole for the shown type
};
