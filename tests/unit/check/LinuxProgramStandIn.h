#pragma once
// What the disc check takes for the Linux program: the start of a 64-bit little-endian ELF
// program for a machine (62: x86-64, 183: 64-bit ARM), and a few more bytes.

#include <string>

inline std::string LinuxProgramStandIn(char machine = 62)
{
    return std::string("\177ELF\x02\x01\x01", 7) + std::string(9, '\0') +
           std::string("\x02\x00", 2) + machine + std::string(1, '\0') + "stand-in";
}
