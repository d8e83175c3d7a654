// The Open and Save dialogs of the main menu and the file list they share.
#pragma once

#include "app/session.h"

#include <cstdint>
#include <string>

namespace kd {


// Fills the list from the directory; the DOS result of the first search.
int BuildSimFileList(int& count);
std::string DisplayFormOfName(const std::string& name);  // AB.SIM -> "AB      .SIM"

void OpenParametersDialog();
void SaveParametersDialog();

}  // namespace kd
