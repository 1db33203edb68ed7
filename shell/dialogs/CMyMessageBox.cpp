/*
 * Fits one skin to the kind of box and closes it with a code from a click or a countdown.
 * InitWindow chooses the buttons and starts a one-second timer where the kind needs it, OnTimer
 * writes the remaining count on the cancel button, and Notify turns the clicked button's name into
 * a code. Names decide the action, so renaming a button changes what it does.
 */
#include "shell/dialogs/CMyMessageBox.h"

#include <cstdio>

#include "platform/loop/UiLoop.h"
#include "platform/loop/WindowMessages.h"
#include "shell/dialogs/OpenDownloadFolder.h"

CMyMessageBox::CMyMessageBox(MessageBoxKind kind) : m_nKind(kind) {}

CMyMessageBox::~CMyMessageBox() = default;

const wchar_t* CMyMessageBox::GetWindowClassName() const { return L"MyMessageBoxWnd"; }

std::wstring CMyMessageBox::GetSkinFile() { return L"MyMessageBox.xml"; }

void CMyMessageBox::InitWindow() {
    // Null when the skin lacks the control or it is no button, hence the checks before each use.
    m_pBtnOk = dynamic_cast<kit::CButtonUI*>(m_PaintManager.FindControl(L"btnOk"));
    m_pBtnCancel = dynamic_cast<kit::CButtonUI*>(m_PaintManager.FindControl(L"btnCancel"));
    kit::CControlUI* spacer = m_PaintManager.FindControl(L"ctrCenterBlack");
    auto hide = [](kit::CControlUI* c) {
        if (c) c->SetVisible(false);
    };
    bool countdown = false;
    switch (m_nKind) {
    case MSGBOX_OK:
        hide(m_pBtnCancel);
        hide(spacer);
        break;
    case MSGBOX_NOTICE:
        hide(m_pBtnOk);
        hide(spacer);
        // Only the text changes. The button is still btnCancel to Notify, so a click closes with
        // 2, while the countdown running out closes with 1.
        if (m_pBtnCancel) m_pBtnCancel->SetText(L"确定");
        countdown = true;
        break;
    case MSGBOX_DOWNLOAD:
        if (m_pBtnOk) {
            // The new name leads the click to Notify's btnOpen branch, which opens the folder
            // before closing with 1.
            m_pBtnOk->SetName(L"btnOpen");
            m_pBtnOk->SetText(L"打开下载目录");
            m_pBtnOk->SetFixedWidth(130);
        }
        if (m_pBtnCancel) m_pBtnCancel->SetText(L"确定");
        // Must be set before the first tick, which shows this number.
        m_nCountdown = 10;
        countdown = true;
        break;
    default: break;
    }
    // Enter answers with the button that shows 确定; Escape is the close button's answer.
    const bool okIsCancel = m_nKind == MSGBOX_NOTICE || m_nKind == MSGBOX_DOWNLOAD;
    m_PaintManager.Resources().SetWindowAttribute(L"defaultbutton",
                                                  okIsCancel ? L"btnCancel" : L"btnOk");
    if (countdown) platform::UiLoop::Instance().SetTimer(GetHWND(), TIMER_MSGBOX_COUNTDOWN, 1000);
}

void CMyMessageBox::OnTimer(UINT_PTR idEvent) {
    if (idEvent != TIMER_MSGBOX_COUNTDOWN) return;
    // Tested before the count drops: from 3, the ticks show 3, 2 and 1, and the fourth closes the
    // box, about four seconds after the timer was set.
    if (m_nCountdown <= 0) {
        platform::UiLoop::Instance().KillTimer(GetHWND(), TIMER_MSGBOX_COUNTDOWN);
        Close(1);
        return;
    }
    if (m_pBtnCancel) {
        wchar_t text[32];
        std::swprintf(text, 32, L"确定(%d)", m_nCountdown);
        m_pBtnCancel->SetText(text);
    }
    // Counts on without a cancel button too, so the box still closes by itself.
    --m_nCountdown;
}

void CMyMessageBox::Notify(kit::TNotifyUI& msg) {
    if (msg.sType != L"click" || !msg.pSender) return;
    const auto name = msg.pSender->GetName();
    if (name == L"btnCancel" || name == L"btnClose") {
        Close(2);
    } else if (name == L"btnOk") {
        Close(1);
    } else if (name == L"btnOpen") {
        OpenDownloadFolder();
        Close(1);
    }
}

void CMyMessageBox::SetContent(const std::wstring& text, const std::wstring& title, int fontIndex) {
    if (kit::CControlUI* content = m_PaintManager.FindControl(L"content")) {
        // Only a label takes the font; the text goes to whatever control has this name.
        if (auto* label = dynamic_cast<kit::CLabelUI*>(content)) label->SetFont(fontIndex);
        content->SetText(text);
    }
    if (kit::CControlUI* caption = m_PaintManager.FindControl(L"labWndName"))
        caption->SetText(title);
}

void CMyMessageBox::ShowMark() {
    if (kit::CControlUI* mark = m_PaintManager.FindControl(L"HLMark")) mark->SetVisible(true);
}
