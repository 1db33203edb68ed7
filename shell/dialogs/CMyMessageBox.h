#pragma once
// The program's message box: a text, a title and one or two buttons; some kinds count down
// and close by themselves. Closes with 1 for OK and 2 for Cancel or the close button.

#include <string>

#include "kit/core/controls/CButtonUI.h"
#include "kit/core/window/WindowImplBase.h"
#include "shell/dialogs/MessageBoxKind.h"

constexpr UINT_PTR TIMER_MSGBOX_COUNTDOWN = 1001;

class CMyMessageBox : public kit::WindowImplBase {
public:
    explicit CMyMessageBox(MessageBoxKind kind);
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
    MessageBoxKind m_nKind;
    int m_nCountdown = 3;
    kit::CButtonUI* m_pBtnOk = nullptr;
    kit::CButtonUI* m_pBtnCancel = nullptr;
};
