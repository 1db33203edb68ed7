#pragma once
// What a message box offers. The values are what the box's skin and countdowns know; any
// other value behaves like MSGBOX_OKCANCEL.

enum MessageBoxKind : int {
    MSGBOX_OKCANCEL = 0,  // "btnOk" and "btnCancel"
    MSGBOX_OK = 1,        // "btnOk" only
    MSGBOX_NOTICE = 2,    // one button "确定" counting down from 3, then closes with 1
    MSGBOX_DOWNLOAD = 3,  // "打开下载目录" and "确定" counting down from 10, then closes with 1
};
