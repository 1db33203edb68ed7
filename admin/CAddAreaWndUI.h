#pragma once
// Adds an area (name, address, floors) or edits one, and sends the request itself. Closes
// with 1 after success (also when a lost answer turns out to have been a success on the
// server) and 2 when closed; a save that failed or whose answer was lost leaves the dialog
// open with what the user typed, after its own message.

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
    struct Sent;  // texts in UTF-8
    // After a failed save: reads the areas and tells whether the server holds what was sent;
    // false when they could not be read.
    // `late`: the wait ran out (the caller tells it).
    bool ServerHas(const Sent& sent, bool& has, bool& late);

    int m_nEditMode = 0;  // 0 add, 1 edit
    int m_nAreaId = -1;
    int m_nFloorNumber = 1;
    int m_nFlag = 0;
    // The edited area's name and address as the server sent them.
    std::wstring m_strName, m_strAddress;
    std::string m_strSchoolId;
    // An add whose answer was lost and whose result could not be read: the next OK looks
    // for the area first, so that it is not added twice.
    bool m_bUnsure = false;
};
