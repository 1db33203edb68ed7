#pragma once
// The editor's page 3: the terminal tree (areas, their terminals, the user's rights), the
// selected-terminal list and the quick selections around them. A terminal's key is its id
// and "_0" (a device) or "_1" (an extension).

#include <map>
#include <string>
#include <vector>

#include "broadcast/editor/EditorPage.h"
#include "kit/core/window/NotifyTable.h"
#include "service/TerminalRecords.h"

namespace kit {
class CTreeNodeUI;
class CTreeViewUI;
}  // namespace kit

class EditorTerminalPage : public EditorPage {
public:
    EditorTerminalPage(kit::WindowImplBase& wnd, const EditorRecord& record);

    // True when one of the page's rows took the notification.
    bool Notify(kit::TNotifyUI& msg);
    // The page is shown for content of `fileType`: the tree, read again when it could not
    // be read before.
    void Enter(int fileType);
    // Detail view: the record's terminals as rows.
    void AddDetailRows();
    // 0 passed, else the refusal's code (told).
    int Check();
    // The chosen terminals as the save sends them.
    void FillSave(BroadcastSaveInfo& info) const;

    kit::CTreeViewUI* Tree() const { return m_pTerminalTree; }
    const std::vector<kit::CTreeNodeUI*>& AreaNodes() const { return m_areaNodes; }
    const std::map<int, int>& SelectedIds() const { return m_selectedTerminalIds; }
    const std::map<std::wstring, int>& SelectedKeys() const { return m_selectedTerminalKeys; }
    // A terminal taken as chosen without its row (as the tree would).
    void Choose(const std::wstring& key);

private:
    using NotifyRow = kit::NotifyRow<EditorTerminalPage>;
    static const NotifyRow kRows[];

    void OnTerminalDelete(kit::TNotifyUI& msg);
    void OnSelTerminal(kit::TNotifyUI& msg);
    void OnSelectAllTerminals(kit::TNotifyUI& msg);
    void OnRetryTree(kit::TNotifyUI& msg);
    void OnClearAllTerminals(kit::TNotifyUI& msg);
    void OnAreaSelectAll(kit::TNotifyUI& msg);
    void OnTreeItemDbClick(kit::TNotifyUI& msg);
    void OnTerminalBoxDbClick(kit::TNotifyUI& msg);

    void BuildTerminalTree();
    void FillTerminalTree();
    // The checked terminals of the tree into the selected list (bQuiet: no audio-terminal
    // warning), one row's removal, and the quick selections.
    void AddCheckedTerminals(bool bQuiet);
    void RemoveSelectedTerminal(kit::TNotifyUI& msg);
    void AddTerminalRow(kit::TNotifyUI& msg);
    void CheckAllPermittedTerminals();
    void CheckAreaTerminals(kit::TNotifyUI& msg);
    void ClearChosenTerminals();
    bool IsPermittedKey(const std::wstring& key) const;
    void ShowTerminalCount();
    void AddSelectedRow(const std::wstring& key, int id, int width, const std::wstring& tooltip);

    int m_nFileType = 11;  // the content's type, as page 2 left it
    kit::CTreeViewUI* m_pTerminalTree = nullptr;
    std::map<int, int> m_selectedTerminalIds;
    std::map<std::wstring, int> m_selectedTerminalKeys;
    std::map<std::wstring, std::wstring> m_terminalNames;  // as the tree shows them
    std::map<int, int> m_terminalDeviceTypes;
    std::map<int, int> m_rightDeviceIds;
    std::map<std::wstring, int> m_permittedTerminalKeys;
    std::map<int, TerminalInfo> m_terminalsById;
    std::vector<kit::CTreeNodeUI*> m_areaNodes;
    bool m_bTreeRead = false;  // the terminal tree came whole
};
