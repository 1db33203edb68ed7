/*
 * Builds the texts that identify this machine from the platform's adapter list and its local IPv4
 * query.
 */
#include "silentauth/MacAddrHelper.h"

namespace silentauth {
namespace {

const wchar_t* const kZeroMac = L"00-00-00-00-00-00";

}  // namespace

std::wstring PickMacAddress(const std::vector<platform::AdapterAddress>& adapters) {
    static const wchar_t kHex[] = L"0123456789ABCDEF";
    std::wstring text;
    for (const platform::AdapterAddress& adapter : adapters) {
        // One overlong address ends the whole search with an empty text; later adapters are not
        // tried.
        if (adapter.hardware.size() > 8) return std::wstring();
        // Cleared for each adapter, so after a search without a match text holds the last
        // adapter's address, for example the six zero bytes.
        text.clear();
        for (size_t i = 0; i < adapter.hardware.size(); ++i) {
            if (i) text += L'-';
            text += kHex[adapter.hardware[i] >> 4];
            text += kHex[adapter.hardware[i] & 0x0F];
        }
        if (!text.empty() && text != kZeroMac) break;
    }
    return text;
}

std::wstring GetMacAddress() { return PickMacAddress(platform::ListAdapterAddresses()); }

std::wstring GetLocalIp() {
    const std::string ip = platform::GetLocalIpv4();
    return std::wstring(ip.begin(), ip.end());
}

}  // namespace silentauth
