#pragma once
// The C interface of the conversion library "Qxlanguage" (Qxlanguage.so).
//
// All functions take a NUL-terminated text and return a NUL-terminated text
// held in a per-thread buffer of the library; it stays valid until the next
// call from the same thread. A null result means the conversion failed;
// QxlanguageLastError() then tells why.
//
//   GBtoBIG5     code page 936 bytes (Simplified)  -> code page 950 bytes (Traditional)
//   BIG5toGB     code page 950 bytes (Traditional) -> code page 936 bytes (Simplified)
//   GetBIG5Data  UTF-8 text -> UTF-8 text with Traditional characters
//   GetGBData    UTF-8 text -> UTF-8 text with Simplified characters
//
// Characters a target code page cannot hold become '?'.

extern "C" {

using QxConvertFunction = const char* (*)(const char* text);
using QxLastErrorFunction = const char* (*)();

const char* GBtoBIG5(const char* text);
const char* BIG5toGB(const char* text);
const char* GetBIG5Data(const char* text);
const char* GetGBData(const char* text);
const char* QxlanguageLastError();
}
