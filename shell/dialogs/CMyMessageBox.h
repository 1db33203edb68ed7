#pragma once
// The program's message box: a text, a title and one or two buttons; some kinds count down
// and close by themselves. Closes with 1 for OK and 2 for Cancel or the close button.

#include <string>

#include "kit/core/controls/CButtonUI.h"
#include "kit/core/window/WindowImplBase.h"

// What the box offers; any other value behaves like MSGBOX_OKCANCEL.
enum MessageBoxKind {
    MSGBOX_OKCANCEL = 0,  // "btnOk" and "btnCancel"
    MSGBOX_OK = 1,        // "btnOk" only
    MSGBOX_NOTICE = 2,    // one button "确定" counting down from 3, then closes with 1
    MSGBOX_DOWNLOAD = 3,  // "打开下载目录" and "确定" counting down from 10, then closes with 1
};

constexpr UINT_PTR TIMER_MSGBOX_COUNTDOWN = 1001;

class CMyMessageBox : public kit::WindowImplBase {
public:
    explicit CMyMessageBox(int kind);
    ~CMyMessageBox() override;

    // Font and text of "content", text of "labWndName" (each only when the skin has it).
    void SetContent(const std::wstring& text, const std::wstring& title, int fontIndex);
    // Shows "HLMark", the picture beside texts that ask for care.
    void ShowMark();
    int GetCountdown() const { return m_nCountdown; }

protected:
    const wchar_t* GetWindowClassName() const override;
    void InitWindow() override;
    std::wstring GetSkinFile() override;
    void OnTimer(UINT_PTR idEvent) override;
    void Notify(kit::TNotifyUI& msg) override;

private:
    int m_nKind;
    int m_nCountdown = 3;
    kit::CButtonUI* m_pBtnOk = nullptr;
    kit::CButtonUI* m_pBtnCancel = nullptr;
};
