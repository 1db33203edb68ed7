#pragma once
// What the editor's three wizard pages share: the record being edited (owned by the window)
// and their window's controls, found by name and skipped when the skin lacks them.

#include <string>

#include "kit/core/window/WindowImplBase.h"
#include "service/BroadcastRecords.h"

// The editor's record and how it is shown. The window changes editState (FillForm, the
// detail view); the pages only read it.
struct EditorRecord {
    int mode = 1;  // 0 emergency notice, 1 broadcast task, 2 class bell
    BroadcastInfo info;
    int recordType = 0;  // the record's content type (15 rich text)
    int editState = 0;   // 0 new, 1 editing, 2 detail view
};

class EditorPage {
protected:
    EditorPage(kit::WindowImplBase& wnd, const EditorRecord& record)
        : m_wnd(wnd), m_record(record) {}

    kit::CControlUI* Find(const std::wstring& name) { return Paint().FindControl(name); }
    template <class T>
    T* FindAs(const std::wstring& name) {
        return dynamic_cast<T*>(Find(name));
    }
    void Show(const wchar_t* name, bool visible);
    // A message box over the editor.
    void Tell(const std::wstring& text);
    HWND Hwnd() const { return m_wnd.GetHWND(); }
    kit::CPaintManagerUI& Paint() { return m_wnd.GetPaintManager(); }
    const EditorRecord& Record() const { return m_record; }

private:
    kit::WindowImplBase& m_wnd;
    const EditorRecord& m_record;
};
