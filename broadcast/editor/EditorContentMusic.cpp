// The editor's background music: chosen through the picker, or cleared.

#include "CommonTools/StringConvert.h"
#include "broadcast/dialogs/CSelectBkMusicWnd.h"
#include "broadcast/editor/EditorContentPage.h"
#include "kit/core/window/WindowStyles.h"

void EditorContentPage::ChooseBackgroundMusic() {
    kit::CControlUI* field = Find(L"editMusic");
    if (!field) return;
    CSelectBkMusicWnd picker;
    if (!picker.Create(Hwnd(), L"选择背景音乐", kit::kDialogStyle, kit::kEdgeDropExStyle)) return;
    picker.CenterWindow();
    // Any other result leaves the field and m_musics as they were.
    if (picker.ShowModal() != 1) return;
    field->SetText(picker.GetMusicName());
    // The list is emptied first, so a pick replaces the earlier music and at most one entry
    // remains. A pick without an ID leaves it empty.
    m_musics.clear();
    MusicInfo music;
    music.ID = CommonTools::WStringToString(picker.GetMusicId());
    if (music.ID.empty()) return;
    m_musics.push_back(music);
    Show(L"btnClearMusic", true);
}

void EditorContentPage::OnScanMusic(kit::TNotifyUI&) { ChooseBackgroundMusic(); }
