#pragma once
// The error text that goes with a failing result code: one per thread, set by the component
// just before it returns the failure and read by the caller right after it.

#include <string>

#include "platform/component/ComTypes.h"

// Records hr and its description for the calling thread; returns hr so a failing member can
// end with `return SetErrorInfo(hr, L"...")`.
HRESULT SetErrorInfo(HRESULT hr, const std::wstring& description);
// The last recorded failure of this thread; false when none was recorded since it was cleared.
bool GetErrorInfo(HRESULT& hr, std::wstring& description);
void ClearErrorInfo();

// A readable text for a result code: the recorded description when it belongs to hr,
// otherwise the code's standard meaning and its number.
std::wstring DescribeResult(HRESULT hr);
