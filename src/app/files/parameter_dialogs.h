// The Open and Save dialogs of the main menu and the file list they share.
#pragma once

#include "app/session.h"

#include <cstdint>
#include <string>

namespace kd {

// Fills the list from the directory; the DOS result of the first search.
int BuildSimFileList(int& count);
std::string DisplayFormOfName(const std::string& name);  // AB.SIM -> "AB      .SIM"
std::string NameOfEntry(const std::string& entry);       // "AB      .SIM" -> AB.SIM
// The parameter file now in use, for the title bar.
void NameLoadedFile(const std::string& name);

void OpenParametersDialog();
void SaveParametersDialog();

}  // namespace kd
