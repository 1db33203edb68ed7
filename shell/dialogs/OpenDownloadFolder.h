#pragma once
// Opens the download folder of BasicSet.ini in the desktop's file manager; nothing when the
// setting is empty or the folder does not exist.
void OpenDownloadFolder();
