// A stand-in conversion library with recognisable results: "GBtoBIG5"
// upper-cases, "BIG5toGB" lower-cases, and both refuse the text "fail".
// Built without GBtoBIG5 it stands for a library that lacks a required
// entry point. It has no UTF-8 entry points, so Unicode texts must travel
// through the byte ones.

#include <cctype>
#include <cstring>
#include <string>

namespace {
thread_local std::string t_result;
thread_local std::string t_error;

const char* mapText(const char* text, int (*map)(int))
{
    if (std::strcmp(text, "fail") == 0) {
        t_error = "refused by the fake";
        return nullptr;
    }
    t_result = text;
    for (char& c : t_result) c = char(map(static_cast<unsigned char>(c)));
    return t_result.c_str();
}
}  // namespace

extern "C" {

#ifndef WITHOUT_GB_TO_BIG5
__attribute__((visibility("default"))) const char* GBtoBIG5(const char* text)
{
    return mapText(text, ::toupper);
}
#endif

__attribute__((visibility("default"))) const char* BIG5toGB(const char* text)
{
    return mapText(text, ::tolower);
}

__attribute__((visibility("default"))) const char* QxlanguageLastError()
{
    return t_error.c_str();
}
}
