#pragma once
// The two keys under which the instrument's adapter keeps its port name, spelled as the
// instrument link builds them.

#include <string_view>

inline constexpr std::u16string_view kFirstKey =
    u"\\SYSTEM\\CurrentControlSet\\Enum\\USB\\Vid_10C4&Pid_830F&Mi_00\\0001_00\\Device "
    u"Parameters\\";
inline constexpr std::u16string_view kSecondKey =
    u"\\SYSTEM\\CurrentControlSet\\Enum\\USB\\Vid_10C4&Pid_830F\\0001\\Device Parameters\\";
