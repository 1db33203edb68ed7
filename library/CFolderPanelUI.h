#pragma once
// A folder of the library as a card: the folder picture and its name; a hover bar with the
// name and the edit and delete buttons. A double click asks the page to enter the folder
// (kit::kNotifyFolderDbClick).

#include <string>

#include "kit/core/layout/CContainerUI.h"
#include "service/ResourceRecords.h"

class CFolderPanelUI : public kit::CContainerUI {
public:
    explicit CFolderPanelUI(ResourceFolderInfo info);

    std::wstring GetClass() const override { return L"FolderPanelUI"; }
    void* GetInterface(const std::wstring& name);
    void DoEvent(kit::TEventUI& event) override;

    void PlaceAt(int x, int y);
    std::wstring GetFolderName() const { return m_info.Name; }
    const ResourceFolderInfo& Info() const { return m_info; }

private:
    ResourceFolderInfo m_info;
};
