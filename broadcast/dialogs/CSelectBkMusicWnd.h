#pragma once
// Picks one audio file of the library as a broadcast's background music: the library's
// audio files with a search box, a trial play and a select button per file. Closes with 1
// when a file was chosen (GetMusicId, GetMusicName), 2 when closed or cancelled.

#include <list>
#include <string>

#include "kit/core/window/NotifyTable.h"
#include "kit/core/window/WindowImplBase.h"
#include "service/ResourceRecords.h"
#include "shell/tables/SearchField.h"

constexpr UINT_PTR TIMER_MUSIC_LOAD = 1;

class CSelectBkMusicWnd : public kit::WindowImplBase {
public:
    CSelectBkMusicWnd();
    ~CSelectBkMusicWnd() override;

    const wchar_t* GetWindowClassName() const override { return L"CSelectBkMusicWnd"; }
    void InitWindow() override;
    std::wstring GetSkinFile() override { return L"SelectBkMusic.xml"; }
    void OnTimer(UINT_PTR id) override;
    void Notify(kit::TNotifyUI& msg) override;

    std::wstring GetMusicName() const { return m_strMusicName; }
    std::wstring GetMusicId() const { return m_strMusicId; }

    // The library's audio files on a worker under the loading window, then the rows.
    // False when the list could not be read: the rows stay, or the failure view shows.
    bool LoadMusic();
    void BuildMusicList();

    std::list<ResourceFileInfo> m_files;
    bool m_bRead = false;  // a whole answer came
    std::wstring m_strMusicName;
    std::wstring m_strMusicId;
    SearchField m_search;  // the file name typed, and its ×

private:
    using NotifyRow = kit::NotifyRow<CSelectBkMusicWnd>;
    static const NotifyRow kRows[];

    void OnClose(kit::TNotifyUI& msg);
    void OnRetry(kit::TNotifyUI& msg);
    void OnSelect(kit::TNotifyUI& msg);
    void OnSpeak(kit::TNotifyUI& msg);
    void OnClearSearch(kit::TNotifyUI& msg);
    void OnSearchText(kit::TNotifyUI& msg);
};
