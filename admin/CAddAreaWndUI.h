#pragma once
// Adds an area (name, address, floors) or edits one, and sends the request itself. Closes
// with 1 after success, 8 when the request failed or timed out, 2 when closed.

#include <string>

#include "kit/core/window/NotifyTable.h"
#include "kit/core/window/WindowImplBase.h"

class CAddAreaWndUI : public kit::WindowImplBase {
public:
    CAddAreaWndUI();
    ~CAddAreaWndUI() override;

    // After Create, before the modal run: edit that area instead of adding one.
    void SetEditMode(int areaId, const std::wstring& name, const std::wstring& address,
                     int floorNumber);
    // The school the area belongs to (the logged-in school unless set): sent by add and update.
    void SetSchoolId(const std::string& schoolId) { m_strSchoolId = schoolId; }
    int GetFloorNumber() const { return m_nFloorNumber; }

protected:
    const wchar_t* GetWindowClassName() const override { return L"AddAreaWndUI"; }
    std::wstring GetSkinFile() override { return L"AddArea.xml"; }
    void Notify(kit::TNotifyUI& msg) override;

private:
    using NotifyRow = kit::NotifyRow<CAddAreaWndUI>;
    static const NotifyRow kNotifyRows[];
    void OnOk(kit::TNotifyUI& msg);
    void OnClose(kit::TNotifyUI& msg);
    void OnFloorChanged(kit::TNotifyUI& msg);
    kit::CControlUI* Find(const wchar_t* name) { return m_PaintManager.FindControl(name); }

    int m_nEditMode = 0;  // 0 add, 1 edit
    int m_nAreaId = -1;
    int m_nFloorNumber = 1;
    int m_nFlag = 0;
    std::string m_strSchoolId;
};
