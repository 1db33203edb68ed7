#pragma once
// The administrators and their rights, read under the loading window: for the rights tab,
// and for the rights editor when it must look what a change whose answer was lost did.

#include <vector>

#include "service/ManageRecords.h"
#include "shell/dialogs/ServerAnswer.h"

// `users` is replaced only by a whole answer; a failed or late read keeps it.
ServerAnswer ReadAdministrators(std::vector<UserRightInfo>& users);
