#pragma once

#include <optional>
#include <span>

#include "WinDefs.h"
#include "WinTypes.h"

// The program's compiled resources. The build embeds one .res per program and hands it over
// from a generated source before main runs; before that, without one, or when it is not a
// well-formed resource file, nothing is found.
// Every function takes the module handle of the program (GetModuleHandleA(nullptr)) or null
// for it, and finds nothing for any other handle.

// Called once, by the source generated from the program's resource script.
void RegisterProgramResources(std::span<const BYTE> res);

// The data of the resource of that type and name (MAKEINTRESOURCE ordinals or strings) in
// `language`, else in any language the program has it in.
std::optional<std::span<const BYTE>> FindResourceData(HINSTANCE hInstance, LPCSTR type, LPCSTR name,
                                                      WORD language = LANG_NEUTRAL);

// Copies string `uID` from the string tables as UTF-8, cut at a character boundary to fit
// with its terminating zero. Returns the bytes copied without the zero: 0 when the string is
// missing or empty.
int LoadStringA(HINSTANCE hInstance, UINT uID, char* lpBuffer, int cchBufferMax);
