// The diagnostic log PIQ_LOG.TXT, on with /DEBUG.
#pragma once
#include <cstdint>
#include <string>


void OpenLog(const std::string& name);  // create or empty the file
void CloseLog();
void DebugLog(const std::string& tag, const std::string& message, bool padded);
