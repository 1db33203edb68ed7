#pragma once
// A file of the library as a card: the kind's picture, name, transcoding state and size; a
// hover bar with the name again and the edit, download, delete and preview buttons. The
// buttons carry the file's identity in their user data, the bar the file's name.

#include <string>

#include "kit/core/layout/CContainerUI.h"
#include "service/ResourceRecords.h"

class CFilePanelUI : public kit::CContainerUI {
public:
    explicit CFilePanelUI(ResourceFileInfo info);

    std::wstring GetClass() const override { return L"FilePanelUI"; }
    void* GetInterface(const std::wstring& name);
    void DoEvent(kit::TEventUI& event) override;

    // Floating at x, y of the tile area.
    void PlaceAt(int x, int y);
    const ResourceFileInfo& Info() const { return m_info; }
    // The name the card shows: the server's own text.
    const std::wstring& GetFileName() const { return m_strName; }
    const std::wstring& Icon() const { return m_strIcon; }

private:
    ResourceFileInfo m_info;
    std::wstring m_strName;
    std::wstring m_strIcon;
};
