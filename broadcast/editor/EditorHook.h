#pragma once
// Installs the broadcast editor behind the monitor page's editor seam: new notices, tasks and
// class bells, edits of a fetched record and its detail view.

void InstallBroadcastEditor();
