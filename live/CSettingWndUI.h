#pragma once
// The stream settings behind the frame's settings button: the streaming server's address
// (shown only), the stream name and the folder of recordings of BasicSet.ini. Nothing is
// stored before "btnOk". Ends with 1 after "btnOk", 2 on "btnCancel" or "btnClose".

#include <string>

#include "kit/core/window/NotifyTable.h"
#include "kit/core/window/WindowImplBase.h"

class CSettingWndUI : public kit::WindowImplBase {
public:
    CSettingWndUI() = default;
    ~CSettingWndUI() override = default;

    // Runs the dialog modally over `parent` (the frame's settings button).
    static void Open(HWND parent);

    void SaveSettings();
    void OnModifyMedia();

protected:
    const wchar_t* GetWindowClassName() const override { return L"SettingWndUI"; }
    std::wstring GetSkinFile() override { return L"SettingWnd.xml"; }
    void InitWindow() override;
    void Notify(kit::TNotifyUI& msg) override;

private:
    using NotifyRow = kit::NotifyRow<CSettingWndUI>;
    static const NotifyRow kNotifyRows[];
    void OnCancel(kit::TNotifyUI& msg);
    void OnOk(kit::TNotifyUI& msg);
    void OnModify(kit::TNotifyUI& msg);
    std::wstring TextOf(const wchar_t* name);
};
