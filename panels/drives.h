// The drives the file window offers and the file-existence test.
#pragma once
#include <cstdint>
#include <string>


void FindDrives();
uint8_t GetDrive();
void SelectDrive(uint8_t drive);
void SetDriveMap(uint8_t drive);
bool FileExists(const std::string& name);
