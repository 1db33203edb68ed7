/*
 * Lays out one user's row: text cells, a grid of name tiles and two buttons. The constructor
 * settles how many tiles go on a line and calls Build once. RowLayoutFor turns the number of tiles
 * into the row height, the tile rows and the buttons' top padding, which the later steps share.
 * Nothing is rebuilt afterwards, so new rights or another screen width need a new row.
 */
#include "admin/CUserAuthUI.h"

#include <algorithm>

#include "CommonTools/GbkFit.h"
#include "CommonTools/StringConvert.h"
#include "kit/core/controls/CButtonUI.h"
#include "kit/core/controls/CLabelUI.h"
#include "kit/core/layout/CTileLayoutUI.h"
#include "platform/screen/ScreenMetrics.h"

namespace {

constexpr int kLineHeight = 50;
constexpr int kTileHeight = 30;
constexpr int kTileGap = 3;  // tile rows 35 apart: 30, the top padding of 2, and this

kit::CLabelUI* Cell(int width, const std::wstring& text, DWORD color) {
    auto* label = new kit::CLabelUI;
    label->SetFixedWidth(width);
    label->SetText(text);
    label->SetTextColor(color);
    label->SetAttribute(L"align", L"center");
    label->SetFont(3);
    label->SetAttribute(L"endellipsis", L"true");
    // The tooltip holds the full text, since a cell too narrow for it ends in an ellipsis.
    label->SetToolTip(text);
    return label;
}

// Two of these 50-wide buttons fill the 100-wide box Build puts them in. The user data tells a
// click handler which account the row stands for.
kit::CButtonUI* RowButton(const wchar_t* name, const wchar_t* tip, const std::wstring& user,
                          const wchar_t* normal, const wchar_t* hot, int cy) {
    auto* button = new kit::CButtonUI;
    button->SetName(name);
    button->SetAttribute(L"normalimage", normal);
    button->SetAttribute(L"hotimage", hot);
    button->SetFixedWidth(50);
    button->SetFixedHeight(cy);
    button->SetUserData(user);
    button->SetToolTip(tip);
    return button;
}

}  // namespace

std::wstring UserTypeText(int userType) {
    return userType == 1 ? L"教师" : userType == 2 ? L"学生" : L"管理员";
}

CUserAuthUI::CUserAuthUI(UserRightInfo info, int number)
    : CUserAuthUI(std::move(info), number,
                  IconsPerLineFor(platform::GetScreenMetrics().screen.cx)) {}

CUserAuthUI::CUserAuthUI(UserRightInfo info, int number, int iconsPerLine)
    : m_info(std::move(info)), m_nNumber(number), m_nIconsPerLine(iconsPerLine) {
    // Needs the members above set, and must run once only: it appends children without removing
    // earlier ones.
    Build();
}

CUserAuthUI::~CUserAuthUI() = default;

void CUserAuthUI::Build() {
    // Both lists become tiles of the same grid: 4 devices and 3 extends make 7 tiles to lay out.
    const int devices = static_cast<int>(m_info.Devices.size() + m_info.Extends.size());
    const UserAuthRowLayout layout = RowLayoutFor(devices, m_nIconsPerLine);
    SetFixedHeight(layout.height);

    Add(Cell(100, std::to_wstring(m_nNumber), 0xFF898E91));
    Add(Cell(100, UserTypeText(m_info.UserType), 0xFFFFFFFF));
    Add(Cell(200, CommonTools::ShownServerText(m_info.UserNameUtf8, m_info.UserName), 0xFFFFFFFF));
    Add(Cell(200, ShownUserId(m_info), 0xFF52A2D7));

    m_pDeviceTiles = new kit::CTileLayoutUI;
    // Must be the count RowLayoutFor was given, or the tiles would wrap into other rows than the
    // height was worked out for.
    m_pDeviceTiles->SetColumns(m_nIconsPerLine);
    m_pDeviceTiles->SetChildPadding(kTileGap);
    // The grid sits in the middle of the row's height.
    const int grid = layout.tileRows * (kTileHeight + 2 + kTileGap) - kTileGap;
    // Three tile rows take 3 * 35 - 3 = 102, as no gap follows the last; in a row 150 high they
    // would start at 24. A grid taller than the row starts at 0 instead of at a negative inset.
    m_pDeviceTiles->SetInset(RECT{0, std::max(0, (layout.height - grid) / 2), 0, 0});
    // The UTF-8 names sit in a map of their own under the same id. An id missing there passes an
    // empty string next to the GBK name.
    auto addTile = [this](const std::map<int, std::string>& utf8, int id,
                          const std::string& gbkName) {
        const auto own = utf8.find(id);
        const std::wstring name =
            CommonTools::ShownServerText(own == utf8.end() ? std::string() : own->second, gbkName);
        auto* tile = new kit::CLabelUI;
        tile->SetFixedWidth(120);
        tile->SetFixedHeight(kTileHeight);
        tile->SetText(name);
        tile->SetAttribute(L"endellipsis", L"true");
        tile->SetBkImage(L"web/设备底图.png");
        tile->SetToolTip(name);
        tile->SetAttribute(L"align", L"center");
        tile->SetPadding(RECT{0, 2, 0, 0});
        tile->SetTextColor(0xFFB5BEBF);
        tile->SetFont(3);
        m_pDeviceTiles->Add(tile);
    };
    // Each list goes with its own UTF-8 map, so an id present in both still finds the name that
    // belongs to its tile.
    for (const auto& [id, name] : m_info.Devices) addTile(m_info.DevicesUtf8, id, name);
    for (const auto& [id, name] : m_info.Extends) addTile(m_info.ExtendsUtf8, id, name);
    Add(m_pDeviceTiles);

    auto* buttons = new kit::CHorizontalLayoutUI;
    buttons->SetFixedWidth(100);
    // Level with the text of a one-line row; the padding below moves them on in tall rows.
    buttons->SetInset(RECT{0, (kLineHeight - 24) / 2, 0, 0});
    // The same call fills the account cell above, so the buttons and the row name one account.
    const std::wstring user = ShownUserId(m_info);
    kit::CButtonUI* edit =
        RowButton(L"btnEditUserAuth", L"编辑", user, L"file='web/修改原始2.png' dest='14,0,36,24'",
                  L"file='web/修改经过.png' dest='14,0,36,24'", 24);
    kit::CButtonUI* remove = RowButton(L"btnDeleteUserAuth", L"删除", user,
                                       L"file='web/用户权限删除原始.png' dest='15,0,35,23'",
                                       L"file='web/用户权限删除经过.png' dest='15,0,35,23'", 23);
    // A negative value means no padding is set; otherwise both buttons get the same, which keeps
    // them level.
    if (layout.buttonPadTop >= 0) {
        edit->SetPadding(RECT{0, layout.buttonPadTop, 0, 0});
        remove->SetPadding(RECT{0, layout.buttonPadTop, 0, 0});
    }
    buttons->Add(edit);
    buttons->Add(remove);
    Add(buttons);
}
