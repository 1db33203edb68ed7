#pragma once
// The dialog that adds a live source or edits one: the kind, the device (or a media file)
// and the name. It creates nothing in the engine; the page reads the results after 1 (OK).
// Ends with 2 when closed or cancelled.

#include <functional>
#include <string>
#include <vector>

#include "kit/core/window/NotifyTable.h"
#include "kit/core/window/WindowImplBase.h"
#include "live/engine/CaptureDeviceInfo.h"

namespace kit {
class CComboUI;
class CControlUI;
class CTabLayoutUI;
}  // namespace kit

class CAddLivingWndUI : public kit::WindowImplBase {
public:
    // Asks the user for a media file over the owner window; empty when cancelled.
    using FileChooser = std::function<std::wstring(HWND owner, const std::wstring& title,
                                                   const std::wstring& filter)>;
    // The system's chooser unless replaced (tests). Returns the previous one.
    static FileChooser SetFileChooser(FileChooser chooser);

    CAddLivingWndUI() = default;

    void SetAudioInputDevices(std::vector<CaptureDeviceInfo> devices) {
        m_vecAudioInputs = std::move(devices);
    }
    void SetVideoDevices(std::vector<CaptureDeviceInfo> devices) {
        m_vecVideos = std::move(devices);
    }
    void SetAudioOutputDevices(std::vector<CaptureDeviceInfo> devices) {
        m_vecAudioOutputs = std::move(devices);
    }
    // After Create, before ShowModal: preset values, and edit mode when isAdd is false.
    void SetWndMode(int kind, std::wstring name, std::wstring device, std::wstring path,
                    bool isAdd);

    std::wstring GetLivingName() const { return m_strName; }
    std::wstring GetDeviceName() const { return m_strDeviceName; }
    std::wstring GetDeviceId() const { return m_strDeviceId; }
    std::wstring GetFilePath() const { return m_strPath; }

    int m_nType = 0;  // the chosen LiveSourceKind

    static const wchar_t kMediaFilter[];

protected:
    const wchar_t* GetWindowClassName() const override { return L"AddLivingWndUI"; }
    std::wstring GetSkinFile() override { return L"AddLivingWnd.xml"; }
    void InitWindow() override;
    void Notify(kit::TNotifyUI& msg) override;

private:
    using NotifyRow = kit::NotifyRow<CAddLivingWndUI>;
    static const NotifyRow kNotifyRows[];
    void OnClose(kit::TNotifyUI& msg);
    void OnOk(kit::TNotifyUI& msg);
    void OnSelectPath(kit::TNotifyUI& msg);
    void OnKindSelect(kit::TNotifyUI& msg);
    void OnDeviceSelect(kit::TNotifyUI& msg);

    void FillDeviceCombo(int kind);
    static void SelectComboItemByText(kit::CComboUI* combo, const std::wstring& text);
    void ShowNotice(const std::wstring& text);
    kit::CComboUI* DeviceCombo(int kind) const;
    kit::CControlUI* NameEdit(int kind) const;
    const std::vector<CaptureDeviceInfo>* DeviceList(int kind) const;

    bool m_bAdd = true;
    std::wstring m_strName;
    std::wstring m_strDeviceName;
    std::wstring m_strDeviceId;
    std::wstring m_strPath;
    // The device text to preselect when a combo is filled (the edited source's device).
    std::wstring m_strPresetDevice;
    std::vector<CaptureDeviceInfo> m_vecAudioInputs;
    std::vector<CaptureDeviceInfo> m_vecAudioOutputs;
    std::vector<CaptureDeviceInfo> m_vecVideos;

    kit::CTabLayoutUI* m_pTab = nullptr;
    kit::CComboUI* m_pKind = nullptr;
    kit::CComboUI* m_pDevice[3] = {};  // microphones, cameras, audio outputs
    kit::CControlUI* m_pName[4] = {};
    kit::CControlUI* m_pPath = nullptr;
    kit::CControlUI* m_pSelectPath = nullptr;
    kit::CControlUI* m_pTitle = nullptr;
};
