// The Open and Save dialogs of the main menu and the file list they share.
#pragma once

#include <cstdint>
#include <string>

namespace kd {

constexpr int SimFileListSize = 65;
extern std::string SimFileList[SimFileListSize + 1];  // [1]..[65], display form of 12 characters
struct ListPosition { int Column = 1; int Row = 1; };
extern ListPosition ListSelection;

// Fills the list from the directory; the DOS result of the first search.
int BuildSimFileList(int& count);
std::string DisplayFormOfName(const std::string& name);  // AB.SIM -> "AB      .SIM"

void OpenParametersDialog();
void SaveParametersDialog();

}  // namespace kd
